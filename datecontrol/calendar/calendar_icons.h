// The calendar's pictures by resource number: the month arrows (204/201 previous, 203/202 next,
// 9 x 11), the grip (220, 9 x 9) and the clear button (238/239, 13 x 13), drawn once.
#pragma once

#include "ui/bitmap.h"

namespace calendar_icons {

constexpr int kPrevArrow = 204, kPrevArrowHover = 201;
constexpr int kNextArrow = 203, kNextArrowHover = 202;
constexpr int kGrip = 220;
constexpr int kClear = 238, kClearHover = 239;

// A null icon for a number that is not one of these.
const ui::Icon& Icon(int id);

}  // namespace calendar_icons
