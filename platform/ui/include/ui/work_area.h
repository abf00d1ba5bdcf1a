// The desktop's work area: the primary screen without the panels and docks the desktop keeps
// for itself, in screen coordinates (the whole screen on the headless platform).
#pragma once

#include "ui/geometry.h"

namespace ui {

Rect GetWorkArea();

}  // namespace ui
