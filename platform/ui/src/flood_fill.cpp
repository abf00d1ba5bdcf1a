// DC::FloodFill: a border-bounded fill of a memory DC's bitmap with the current brush.
#include <QPainter>
#include <QRect>
#include <vector>

#include "ui/bitmap.h"
#include "ui/dc.h"

namespace ui {

bool DC::FloodFill(int x, int y, COLORREF border) {
  if (!bitmap_) return false;
  const QImage& image = bitmap_->image();
  const Point start = LPtoDP({x, y});
  const int w = image.width(), h = image.height();
  if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h) return false;
  const auto is_border = [&](int px, int py) { return bitmap_->GetPixel(px, py) == border; };
  if (is_border(start.x, start.y)) return false;

  // Scan-line fill: every run of non-border pixels reached from the start, 4-connected.
  std::vector<bool> seen(std::size_t(w) * h, false);
  std::vector<QRect> runs;
  std::vector<Point> stack{start};
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    if (seen[std::size_t(p.y) * w + p.x] || is_border(p.x, p.y)) continue;
    int left = p.x, right = p.x;
    while (left > 0 && !seen[std::size_t(p.y) * w + left - 1] && !is_border(left - 1, p.y)) --left;
    while (right + 1 < w && !seen[std::size_t(p.y) * w + right + 1] && !is_border(right + 1, p.y)) ++right;
    for (int i = left; i <= right; ++i) seen[std::size_t(p.y) * w + i] = true;
    runs.emplace_back(left, p.y, right - left + 1, 1);
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      for (int i = left; i <= right; ++i) {
        if (!seen[std::size_t(ny) * w + i] && !is_border(i, ny)) stack.push_back({i, ny});
      }
    }
  }
  // The runs were found in device pixels; the painter draws in logical ones.
  const Point off = Offset();
  const QBrush brush = MakeQBrush(state_.brush);
  for (const QRect& run : runs) painter_->fillRect(run.translated(-off.x, -off.y), brush);
  return true;
}

}  // namespace ui
