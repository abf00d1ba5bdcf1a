// A set of pixels for clipping and hit tests, made of rectangles.
#pragma once

#include <QRegion>
#include <span>

#include "ui/geometry.h"

namespace ui {

enum RegionCombine : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// What a clip or combine operation left.
enum RegionKind : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& r);
  explicit Region(QRegion r) : region_(std::move(r)) {}
  // The pixels inside the polygon (alternate filling), its edges included.
  static Region FromPolygon(std::span<const Point> points);

  // This region becomes a op b; returns the kind of the result.
  int Combine(const Region& a, const Region& b, int op);
  bool Contains(Point p) const;
  bool IsEmpty() const { return region_.isEmpty(); }
  Rect GetBox() const;
  void Offset(int dx, int dy) { region_.translate(dx, dy); }
  int Kind() const;

  const QRegion& qregion() const { return region_; }

 private:
  QRegion region_;
};

}  // namespace ui
