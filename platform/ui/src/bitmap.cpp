/*
 * Wraps Qt images as two picture kinds. Bitmap keeps its pixels as 32-bit RGB with no alpha, while
 * Icon keeps premultiplied ARGB so it can carry transparency. Each constructor converts whatever
 * image it is given. FromFile returns a null object when the file cannot be read. Icon::FromBitmap
 * turns every pixel of one key colour fully transparent.
 */
#include "ui/bitmap.h"

#include "ui/qt_bridge.h"

namespace ui {

Bitmap::Bitmap(int cx, int cy, COLORREF fill) : image_(cx, cy, QImage::Format_RGB32) {
  image_.fill(ToQColor(fill));
}

Bitmap::Bitmap(QImage image) : image_(std::move(image)) {
  // A null image is kept as it is; any other format is converted once, so later pixel reads and
  // writes see one layout.
  if (!image_.isNull() && image_.format() != QImage::Format_RGB32) {
    image_ = image_.convertToFormat(QImage::Format_RGB32);
  }
}

Bitmap Bitmap::FromFile(const std::string& path) {
  QImage img(ToQString(path));
  return img.isNull() ? Bitmap() : Bitmap(std::move(img));
}

COLORREF Bitmap::GetPixel(int x, int y) const {
  // Coordinates outside the image give CLR_INVALID instead of a pixel read.
  if (!image_.valid(x, y)) return CLR_INVALID;
  const QRgb p = image_.pixel(x, y);
  return RGB(std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)));
}

void Bitmap::SetPixel(int x, int y, COLORREF c) {
  if (image_.valid(x, y)) image_.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
}

bool Bitmap::SavePng(const std::string& path) const { return image_.save(ToQString(path), "PNG"); }

Icon::Icon(QImage image) : image_(std::move(image)) {
  if (!image_.isNull() && image_.format() != QImage::Format_ARGB32_Premultiplied) {
    image_ = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
}

Icon Icon::FromFile(const std::string& path) {
  QImage img(ToQString(path));
  return img.isNull() ? Icon() : Icon(std::move(img));
}

Icon Icon::FromBitmap(const Bitmap& bitmap, COLORREF mask) {
  if (bitmap.IsNull()) return Icon();
  QImage img = bitmap.image().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // The alpha byte is forced to opaque before the compare, so only the colour channels decide
      // a match; a matching pixel becomes 0, fully transparent.
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
  }
  return Icon(std::move(img));
}

}  // namespace ui
