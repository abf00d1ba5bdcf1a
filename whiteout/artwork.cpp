/*
 * Paints the program icon and the toolbar faces with QPainter onto transparent pixmaps, with one
 * small drawing routine for each face. ToolbarPicture picks the routine from the command id, and
 * ToolbarIcon wraps its result. Because of that, the two always agree on which commands have a
 * face.
 */
#include "artwork.h"

#include <QPainter>

#include "commands.h"

namespace cvnwhite {

namespace {

QPixmap Blank(int w, int h) {
  QPixmap p(w, h);
  // Filled transparent because a new QPixmap's contents are undefined; only the drawn strokes
  // should show.
  p.fill(Qt::transparent);
  return p;
}

void Magnifier(QPainter& p, bool plus) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(QRect(1, 1, 9, 9));
  p.setPen(QPen(Qt::black, 2));
  // The thick stroke from the lens's lower right forms the handle.
  p.drawLine(9, 9, 14, 13);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(3, 5, 8, 5);
  // The vertical stroke turns the minus into a plus; zoom out keeps only the horizontal one.
  if (plus) p.drawLine(5, 3, 5, 8);
}

// A sheet of paper with lines of text, its top-left corner at x, y.
void Sheet(QPainter& p, int x, int y, int w, int h) {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(x, y, w - 1, h - 1);
  p.setPen(QColor(0, 0, 128));
  // Rules run on every second row and stop two rows short of the bottom. A sheet 11 high at y 0
  // gets rules at 2, 4, 6 and 8.
  for (int line = y + 2; line < y + h - 2; line += 2) p.drawLine(x + 2, line, x + w - 3, line);
}

void Scissors(QPainter& p) {
  // Two blades crossing above the pivot, two round handles below it.
  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.drawLine(5, 1, 9, 9);
  p.drawLine(10, 1, 6, 9);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 128), 1));
  p.drawEllipse(QRect(2, 9, 4, 4));
  p.drawEllipse(QRect(9, 9, 4, 4));
}

void Clipboard(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(128, 96, 32));
  p.drawRect(1, 2, 10, 12);
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(4, 0, 4, 3);
  // Drawn last, so the sheet covers the right part of the board.
  Sheet(p, 6, 5, 9, 10);
}

void About(QPainter& p) {
  // A question mark on a round blue sign.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0, 0, 128));
  p.setBrush(QColor(0, 64, 192));
  p.drawEllipse(QRect(1, 0, 13, 13));
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, "?");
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
  // The white band blanks the ruled lines across the middle of the page, and the dotted outline is
  // drawn around it.
  p.fillRect(QRect(7, 12, 18, 7), Qt::white);
  p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(7, 12, 17, 6);
  return pixmap;
}

QPixmap ToolbarPicture(int command) {
  QPixmap face = Blank(16, 15);
  QPainter p(&face);
  switch (command) {
    case ID_FILE_SAVE:
      p.fillRect(QRect(1, 1, 14, 13), QColor(0, 0, 128));
      p.fillRect(QRect(4, 1, 8, 5), Qt::white);
      p.fillRect(QRect(4, 9, 8, 5), QColor(192, 192, 192));
      break;
    case ID_EDIT_CUT: Scissors(p); break;
    case ID_EDIT_COPY:
      Sheet(p, 1, 0, 9, 11);
      // Offset 5 right and 4 down, so the second sheet overlaps the first and is drawn over it.
      Sheet(p, 6, 4, 9, 11);
      break;
    case ID_EDIT_PASTE: Clipboard(p); break;
    case ID_APP_ABOUT: About(p); break;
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
    // A command without a face returns a null pixmap instead of the blank one.
    default: return QPixmap();
  }
  // Painting ends before the pixmap is returned.
  p.end();
  return face;
}

QIcon ToolbarIcon(int command) {
  const QPixmap face = ToolbarPicture(command);
  // A null picture becomes an empty QIcon.
  return face.isNull() ? QIcon() : QIcon(face);
}

}  // namespace cvnwhite
