// The pictures of the look library: the combo-style drop button's arrow (icon 237) and the
// about box's calendar (icon 229), drawn once in their default sizes.
#pragma once

#include "ui/bitmap.h"

namespace look_icons {

constexpr int kComboButtonIcon = 237;
constexpr int kAboutBoxIcon = 229;

// 16 x 16: a black arrow pointing down on a transparent ground.
const ui::Icon& ComboButtonIcon();
// 32 x 32: a calendar page with a red head and the days in rows, in its upper part.
const ui::Icon& AboutBoxIcon();

}  // namespace look_icons
