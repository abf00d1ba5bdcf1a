// The calendar's pictures by resource number: the month arrows (204/201 previous, 203/202 next,
// 9 x 11), the grip (220, 9 x 9), the clear button (238/239, 13 x 13), the pick lists' arrows
// and the quarter buttons, drawn once.
#pragma once

#include "ui/bitmap.h"

namespace calendar_icons {

constexpr int kPrevArrow = 204, kPrevArrowHover = 201;
constexpr int kNextArrow = 203, kNextArrowHover = 202;
constexpr int kGrip = 220;
constexpr int kClear = 238, kClearHover = 239;
// The pick lists' scroll arrows, 9 high: 110 wide (207/206 up, 208/209 down) for the wide
// layout, 58 wide (235/236 up, 233/234 down) for one column.
constexpr int kWideUp = 207, kWideUpHover = 206, kWideDown = 208, kWideDownHover = 209;
constexpr int kNarrowUp = 235, kNarrowUpHover = 236, kNarrowDown = 233, kNarrowDownHover = 234;
// The quarter buttons, 17 x 9, each with its Roman numeral: Q1 213/214, Q2 215/216,
// Q3 217/218, Q4 219/212.
constexpr int kQuarterIcons[4][2] = {{213, 214}, {215, 216}, {217, 218}, {219, 212}};

// A null icon for a number that is not one of these.
const ui::Icon& Icon(int id);

}  // namespace calendar_icons
