// Pixel images: an opaque bitmap (what a memory DC draws into) and an icon with transparency.
#pragma once

#include <QImage>
#include <string>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

class Bitmap {
 public:
  Bitmap() = default;
  // A bitmap of the size, filled with the colour.
  Bitmap(int cx, int cy, COLORREF fill = RGB(255, 255, 255));
  explicit Bitmap(QImage image);
  // PNG, BMP, JPEG ... by content; an empty bitmap when the file cannot be read.
  static Bitmap FromFile(const std::string& path);

  bool IsNull() const { return image_.isNull(); }
  Size GetSize() const { return {image_.width(), image_.height()}; }
  // CLR_INVALID (0xFFFFFFFF) outside the bitmap.
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF c);
  bool SavePng(const std::string& path) const;

  QImage& image() { return image_; }
  const QImage& image() const { return image_; }

 private:
  QImage image_;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

class Icon {
 public:
  Icon() = default;
  explicit Icon(QImage image);
  // PNG (or any image Qt reads, also ":/resource" paths); a null icon when it cannot be read.
  static Icon FromFile(const std::string& path);
  // Pixels of the mask colour become transparent.
  static Icon FromBitmap(const Bitmap& bitmap, COLORREF mask);

  bool IsNull() const { return image_.isNull(); }
  Size GetSize() const { return {image_.width(), image_.height()}; }
  const QImage& image() const { return image_; }

 private:
  QImage image_;  // ARGB32 premultiplied
};

}  // namespace ui
