/*
 * Paints the calendar's small pictures with Qt at run time and serves them by resource number.
 * Each helper returns a transparent ARGB image of fixed size, drawn in a stronger colour for the
 * hover variant. Icon builds every picture on its first call, into a static map, and returns one
 * shared empty icon for an unknown number.
 */
#include "calendar_icons.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <map>
#include <string>

namespace calendar_icons {
namespace {

QImage Blank(int w, int h) {
  // Starts fully transparent, so only the painted pixels show over the calendar.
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
  // The two triangles fill the 9 x 11 image: the left one points to (0, 5), the right one to (8,
  // 5).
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
      // The dots fall at (7,7); (4,7) and (7,4); then (1,7), (4,4) and (7,1). Each has a white
      // pixel below and to the right of it.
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
  // With a one-pixel pen, a 12 x 12 rectangle covers pixels 0..12, the whole 13 x 13 image.
  p.drawRect(0, 0, 12, 12);
  QPen pen(ink, 2);
  p.setPen(pen);
  p.drawLine(3, 3, 9, 9);
  p.drawLine(9, 3, 3, 9);
  return image;
}

// A flat bar as wide as a pick list with a small triangle in its middle pointing up or down.
QImage ListArrow(int width, bool up, bool hover) {
  QImage image = Blank(width, 9);
  QPainter p(&image);
  p.setPen(hover ? QColor(0, 0, 160) : QColor(128, 128, 128));
  p.setBrush(hover ? QColor(200, 220, 255) : QColor(236, 236, 236));
  // width - 1 and 8 put the frame on the image's last column and row.
  p.drawRect(0, 0, width - 1, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(hover ? QColor(0, 0, 160) : QColor(64, 64, 64));
  // The triangle is 8 wide and 4 high around the centre: a width of 110 puts it at x 51..59.
  const int c = width / 2;
  p.drawPolygon(up ? QPolygon({QPoint(c - 4, 6), QPoint(c + 4, 6), QPoint(c, 2)})
                   : QPolygon({QPoint(c - 4, 2), QPoint(c + 4, 2), QPoint(c, 6)}));
  return image;
}

// A framed 17 x 9 button with the quarter's Roman numeral drawn in strokes (I and V).
QImage QuarterButton(int quarter, bool hover) {
  QImage image = Blank(17, 9);
  QPainter p(&image);
  const QColor ink = hover ? QColor(180, 0, 0) : QColor(64, 64, 64);
  p.setPen(ink);
  p.setBrush(hover ? QColor(255, 230, 230) : QColor(240, 240, 240));
  p.drawRect(0, 0, 16, 8);
  static const char* const numerals[4] = {"I", "II", "III", "IV"};
  const std::string text = numerals[quarter];
  const int width = int(text.size()) * 2 + (text.find('V') != std::string::npos ? 3 : 0);
  int x = 8 - width / 2;
  for (const char ch : text) {
    if (ch == 'I') {
      p.drawLine(x, 2, x, 6);
      x += 2;
    } else {
      // A V is two strokes, down to (x + 2, 6) and back up, and moves the pen 5 pixels on.
      p.drawLine(x, 2, x + 2, 6);
      p.drawLine(x + 2, 6, x + 4, 2);
      x += 5;
    }
  }
  return image;
}

}  // namespace

const ui::Icon& Icon(int id) {
  // Built once, on the first call, as a function-local static.
  static const std::map<int, ui::Icon> icons = {
      {kPrevArrow, ui::Icon(Arrow(true, false))},  {kPrevArrowHover, ui::Icon(Arrow(true, true))},
      {kNextArrow, ui::Icon(Arrow(false, false))}, {kNextArrowHover, ui::Icon(Arrow(false, true))},
      {kGrip, ui::Icon(Grip())},                   {kClear, ui::Icon(Clear(false))},
      {kClearHover, ui::Icon(Clear(true))},
      {kWideUp, ui::Icon(ListArrow(110, true, false))},     {kWideUpHover, ui::Icon(ListArrow(110, true, true))},
      {kWideDown, ui::Icon(ListArrow(110, false, false))},  {kWideDownHover, ui::Icon(ListArrow(110, false, true))},
      {kNarrowUp, ui::Icon(ListArrow(58, true, false))},    {kNarrowUpHover, ui::Icon(ListArrow(58, true, true))},
      {kNarrowDown, ui::Icon(ListArrow(58, false, false))}, {kNarrowDownHover, ui::Icon(ListArrow(58, false, true))},
      {kQuarterIcons[0][0], ui::Icon(QuarterButton(0, false))}, {kQuarterIcons[0][1], ui::Icon(QuarterButton(0, true))},
      {kQuarterIcons[1][0], ui::Icon(QuarterButton(1, false))}, {kQuarterIcons[1][1], ui::Icon(QuarterButton(1, true))},
      {kQuarterIcons[2][0], ui::Icon(QuarterButton(2, false))}, {kQuarterIcons[2][1], ui::Icon(QuarterButton(2, true))},
      {kQuarterIcons[3][0], ui::Icon(QuarterButton(3, false))}, {kQuarterIcons[3][1], ui::Icon(QuarterButton(3, true))},
  };
  // Returned for any number not in the map.
  static const ui::Icon none;
  const auto it = icons.find(id);
  return it == icons.end() ? none : it->second;
}

}  // namespace calendar_icons
