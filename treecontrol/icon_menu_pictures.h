// The icon menu's pictures: the tree's icon strip (toolbar 207 and its 416 x 16 bitmap, 26
// buttons with the ids 1 to 26 on light grey) and the two 19 x 19 check pictures (211 a check
// mark in a sunken cell, 212 an empty sunken cell), drawn in the old desktop's colours that
// the menu maps to the current ones (light grey, grey, white).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/bitmap.h"
#include "ui/color.h"

namespace nivor_treeview {

inline constexpr int kIconStripResource = 207;
inline constexpr int kCheckMarkBitmap = 211;
inline constexpr int kCheckCellBitmap = 212;

inline constexpr ui::COLORREF kLightGray = ui::RGB(0xC0, 0xC0, 0xC0);
inline constexpr ui::COLORREF kGray = ui::RGB(0x80, 0x80, 0x80);

// The toolbar description of a resource id; nothing when there is none.
std::optional<std::vector<std::uint16_t>> ToolbarResource(int id);
// The bitmap of a resource id; a null bitmap when there is none.
ui::Bitmap BitmapResource(int id);

}  // namespace nivor_treeview
