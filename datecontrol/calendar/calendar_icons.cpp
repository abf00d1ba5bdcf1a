#include "calendar_icons.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <map>

namespace calendar_icons {
namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A filled triangle pointing left or right, darker when hovered.
QImage Arrow(bool left, bool hover) {
  QImage image = Blank(9, 11);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(hover ? QColor(0, 0, 160) : QColor(96, 96, 96));
  QPolygon tri = left ? QPolygon({QPoint(0, 5), QPoint(8, 0), QPoint(8, 10)})
                      : QPolygon({QPoint(0, 0), QPoint(0, 10), QPoint(8, 5)});
  p.drawPolygon(tri);
  return image;
}

// Three diagonal rows of dots towards the bottom-right corner.
QImage Grip() {
  QImage image = Blank(9, 9);
  for (int d = 0; d < 3; ++d) {
    for (int k = 0; k <= d; ++k) {
      const int x = 8 - 3 * (d - k) - 1, y = 8 - 3 * k - 1;
      image.setPixel(x, y, qRgba(128, 128, 128, 255));
      image.setPixel(x + 1, y + 1, qRgba(255, 255, 255, 255));
    }
  }
  return image;
}

// A cross in a square.
QImage Clear(bool hover) {
  QImage image = Blank(13, 13);
  QPainter p(&image);
  const QColor ink = hover ? QColor(180, 0, 0) : QColor(96, 96, 96);
  p.setPen(ink);
  p.drawRect(0, 0, 12, 12);
  QPen pen(ink, 2);
  p.setPen(pen);
  p.drawLine(3, 3, 9, 9);
  p.drawLine(9, 3, 3, 9);
  return image;
}

}  // namespace

const ui::Icon& Icon(int id) {
  static const std::map<int, ui::Icon> icons = {
      {kPrevArrow, ui::Icon(Arrow(true, false))},  {kPrevArrowHover, ui::Icon(Arrow(true, true))},
      {kNextArrow, ui::Icon(Arrow(false, false))}, {kNextArrowHover, ui::Icon(Arrow(false, true))},
      {kGrip, ui::Icon(Grip())},                   {kClear, ui::Icon(Clear(false))},
      {kClearHover, ui::Icon(Clear(true))},
  };
  static const ui::Icon none;
  const auto it = icons.find(id);
  return it == icons.end() ? none : it->second;
}

}  // namespace calendar_icons
