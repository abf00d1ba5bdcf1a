#include "look_icons.h"

#include <QImage>
#include <QPainter>

namespace look_icons {

const ui::Icon& ComboButtonIcon() {
  static const ui::Icon icon = [] {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Rows of 7, 5, 3 and 1 pixels.
    for (int row = 0; row < 4; ++row) {
      for (int x = 4 + row; x <= 10 - row; ++x) image.setPixel(x, 6 + row, qRgba(0, 0, 0, 255));
    }
    return ui::Icon(image);
  }();
  return icon;
}

const ui::Icon& AboutBoxIcon() {
  static const ui::Icon icon = [] {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The page keeps to the upper part, so that the about box's link below it stays clear.
    p.fillRect(QRect(3, 2, 26, 21), QColor(255, 255, 255));
    p.fillRect(QRect(3, 2, 26, 6), QColor(192, 0, 0));
    p.setPen(QColor(64, 64, 64));
    p.drawRect(QRect(3, 2, 25, 20));
    for (int ring = 0; ring < 4; ++ring) p.fillRect(QRect(7 + ring * 6, 0, 2, 4), QColor(96, 96, 96));
    // Days: three rows of five cells; one marked as today.
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 5; ++col) {
        const QColor cell = (row == 1 && col == 3) ? QColor(192, 0, 0) : QColor(0, 0, 128);
        p.fillRect(QRect(6 + col * 4, 10 + row * 4, 3, 2), cell);
      }
    }
    p.end();
    return ui::Icon(image);
  }();
  return icon;
}

}  // namespace look_icons
