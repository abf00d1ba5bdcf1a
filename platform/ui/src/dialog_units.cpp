/*
 * Converts dialog-unit rectangles to pixels, using quarters of base_x_ horizontally and eighths of
 * the font height vertically.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/qt_bridge.h"

namespace ui {

DialogUnits::DialogUnits(const Font& font) {
  const QFontMetrics metrics(ToQFont(font));
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // letters/26 is twice the average letter width, halved with rounding up: a 182 px advance gives
  // 7, then 4.
  base_x_ = std::max(1, (letters / 26 + 1) / 2);
  base_y_ = std::max(1, metrics.height());
}

Rect DialogUnits::Map(int x, int y, int cx, int cy) const {
  const int left = x * base_x_ / 4;
  const int top = y * base_y_ / 8;
  return Rect(left, top, left + cx * base_x_ / 4, top + cy * base_y_ / 8);
}

}  // namespace ui
