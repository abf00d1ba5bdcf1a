// Pictures read from files at a size the caller needs (the node and menu images).
#pragma once

#include <string>

#include "ui/bitmap.h"
#include "ui/geometry.h"

namespace ui {

// The picture in the file (BMP, PNG, ... by content) scaled to the size; an empty bitmap when
// the file is missing or holds no picture. Transparent pixels come out as the fill colour, so
// that a mask colour can take them out again.
Bitmap LoadBitmapFile(const std::string& path, Size size, COLORREF fill = RGB(0, 0, 0));

}  // namespace ui
