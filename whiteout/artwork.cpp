#include "artwork.h"

#include <QPainter>

#include "commands.h"

namespace cvnwhite {

namespace {

QPixmap Blank(int w, int h) {
  QPixmap p(w, h);
  p.fill(Qt::transparent);
  return p;
}

void Magnifier(QPainter& p, bool plus) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(QRect(1, 1, 9, 9));
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(9, 9, 14, 13);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(3, 5, 8, 5);
  if (plus) p.drawLine(5, 3, 5, 8);
}

}  // namespace

QPixmap ProgramIcon() {
  QPixmap pixmap = Blank(32, 32);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(QColor(250, 250, 245));
  p.drawRect(5, 1, 21, 29);
  p.setPen(QColor(90, 90, 90));
  for (int y = 5; y < 28; y += 3) p.drawLine(8, y, 23, y);
  p.fillRect(QRect(7, 12, 18, 7), Qt::white);
  p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(7, 12, 17, 6);
  return pixmap;
}

QIcon ToolbarIcon(int command) {
  QPixmap face = Blank(16, 15);
  QPainter p(&face);
  switch (command) {
    case ID_FILE_SAVE:
      p.fillRect(QRect(1, 1, 14, 13), QColor(0, 0, 128));
      p.fillRect(QRect(4, 1, 8, 5), Qt::white);
      p.fillRect(QRect(4, 9, 8, 5), QColor(192, 192, 192));
      break;
    case ID_ZOOM_IN: Magnifier(p, true); break;
    case ID_ZOOM_OUT: Magnifier(p, false); break;
    case ID_ZOOM_NORMAL: {
      QFont font("DejaVu Sans");
      font.setPixelSize(9);
      font.setBold(true);
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, "1:1");
      break;
    }
    default: return QIcon();
  }
  p.end();
  return QIcon(face);
}

}  // namespace cvnwhite
