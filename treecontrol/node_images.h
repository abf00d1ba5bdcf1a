// The tree's own three node pictures, side by side in one 48 x 16 strip on black (the strip's
// mask colour): 0 a folder (cabinets and folders), 1 a document type, 2 a document.
#pragma once

#include "ui/bitmap.h"
#include "ui/color.h"

namespace nivor_treeview {

inline constexpr ui::COLORREF kNodeImageMask = ui::RGB(0, 0, 0);

ui::Bitmap NodeImageStrip();

}  // namespace nivor_treeview
