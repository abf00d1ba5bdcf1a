// Pieces shared by the theme library and the classic frame controls: the palettes the two
// looks are drawn with, and painting a style primitive on a DC's painter.
#pragma once

#include <QPalette>
#include <QStyle>

namespace ui::detail {

// The classic look's palette: the layer's system colours.
QPalette ClassicPalette();
// The themed look's palette: the modern style's own.
QPalette ThemedPalette();

}  // namespace ui::detail
