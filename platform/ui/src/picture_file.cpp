/*
 * Loads an image file, with its format detected from content, stretches it to the requested size
 * without keeping the aspect ratio, and paints it over a fill colour into an opaque bitmap. An
 * empty path, a non-positive size or an unreadable file gives an empty Bitmap.
 */
#include "ui/picture_file.h"

#include <QImageReader>
#include <QPainter>

#include "ui/qt_bridge.h"

namespace ui {

Bitmap LoadBitmapFile(const std::string& path, Size size, COLORREF fill) {
  if (path.empty() || size.cx <= 0 || size.cy <= 0) return Bitmap();
  QImageReader reader(ToQString(path));
  reader.setDecideFormatFromContent(true);
  const QImage read = reader.read();
  if (read.isNull()) return Bitmap();
  QImage scaled = read.width() == size.cx && read.height() == size.cy
                      ? read
                      : read.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage opaque(size.cx, size.cy, QImage::Format_RGB32);
  opaque.fill(ToQColor(fill));
  QPainter painter(&opaque);
  painter.drawImage(0, 0, scaled);
  painter.end();
  return Bitmap(opaque);
}

}  // namespace ui
