// Row conversions the writers and the drawing share.
#pragma once

#include <cstdint>

#include "page.h"

namespace imaging::detail {

// The stored colour of one pixel inside the page.
Rgba pixel_at(const Page& page, int x, int y);
// Row y as red, green, blue bytes; transparency is blended over white.
void row_to_rgb(const Page& page, int y, std::uint8_t* out);
// Row y as grey bytes; only for pages whose colours are all grey (Grey, or a grey palette).
void row_to_grey(const Page& page, int y, std::uint8_t* out);
// True when every colour the page can show is a grey.
bool page_is_grey(const Page& page);
// True when the page or its palette has partly transparent pixels.
bool page_has_alpha(const Page& page);

// Packs 8-bit indices into `bits` (1, 2, 4 or 8) bits a sample, most significant first.
void pack_samples(const std::uint8_t* in, int count, int bits, std::uint8_t* out);
// Spreads `bits`-bit samples to one byte each.
void unpack_samples(const std::uint8_t* in, int count, int bits, std::uint8_t* out);

inline std::uint8_t blend_over_white(std::uint8_t value, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace imaging::detail
