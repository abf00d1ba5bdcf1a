// Points, sizes and rectangles in window pixels. A rectangle holds its edges; the right and
// bottom edges lie just outside it, so a rectangle from 0,0 to 10,20 covers 10 x 20 pixels.
#pragma once

#include <algorithm>

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
  constexpr Point() = default;
  constexpr Point(int x_, int y_) : x(x_), y(y_) {}
  friend constexpr bool operator==(Point, Point) = default;
  constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  int cx = 0;
  int cy = 0;
  constexpr Size() = default;
  constexpr Size(int cx_, int cy_) : cx(cx_), cy(cy_) {}
  friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr Rect() = default;
  constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr Rect(Point tl, Size s) : left(tl.x), top(tl.y), right(tl.x + s.cx), bottom(tl.y + s.cy) {}
  static constexpr Rect FromSize(int x, int y, int cx, int cy) { return {x, y, x + cx, y + cy}; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Size GetSize() const { return {Width(), Height()}; }
  constexpr Point TopLeft() const { return {left, top}; }
  constexpr Point BottomRight() const { return {right, bottom}; }
  constexpr Point CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Empty when it covers no pixel (also when it is inverted).
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(Point p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }

  constexpr Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  constexpr Rect Inflate(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  constexpr Rect Deflate(int dx, int dy) const { return Inflate(-dx, -dy); }
  // Edges swapped where needed so that left <= right and top <= bottom.
  constexpr Rect Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  // The common part; an empty rectangle at 0,0 when there is none.
  constexpr Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }
  // The smallest rectangle holding both; an empty operand does not count.
  constexpr Rect Union(const Rect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
};

}  // namespace ui
