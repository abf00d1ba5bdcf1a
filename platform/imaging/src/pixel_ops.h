// Operations that change a page's pixels in place.
#pragma once

#include "page.h"

namespace imaging::detail {

// Makes every pixel inside page.selection opaque white; no other pixel changes.
void whiten_selection(Page& page);

// Blends partly transparent pixels and palette entries over white; Rgba becomes Rgb.
void strip_alpha(Page& page);

// A Bilevel page as an 8-bit Palette page with the same two entries.
void bilevel_to_palette(Page& page);
// A Bilevel or Palette page as Rgb, or Rgba when its palette has transparency.
void palette_to_true_colour(Page& page);

}  // namespace imaging::detail
