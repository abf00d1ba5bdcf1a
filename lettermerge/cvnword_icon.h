// The control's icon (202): a 16 x 16 picture in the 16 standard colours, a letter sheet with
// lines of text and a blue merge arrow, drawn in code.
#pragma once

#include "ui/bitmap.h"

namespace cvnword {

inline constexpr int kIconPixels = 16;
// What the container's plain icon drawing makes of it: the system's icon size.
inline constexpr int kDrawnIconPixels = 32;

const ui::Icon& ControlIcon();

}  // namespace cvnword
