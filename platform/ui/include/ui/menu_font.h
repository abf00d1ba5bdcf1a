// The desktop's non-client metrics that menus use: the menu font and the height of a menu row.
#pragma once

#include "ui/drawing_tools.h"

namespace ui {

struct NonClientMetrics {
  Font menu_font;
  int menu_height = 0;  // a plain menu row, in pixels
  // Width of a menu's check mark; a menu adds it, less one pixel, to the width an owner gives
  // its owner-drawn item, as the desktop's menus do.
  int menu_check_width = 0;
};

// The scheme is fixed (as the system colours are), so menus measure alike on every desktop.
NonClientMetrics GetNonClientMetrics();

}  // namespace ui
