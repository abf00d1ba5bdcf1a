// Colours, pixel formats and pixel rectangles of a page image.
#pragma once

#include <cstdint>

namespace imaging {

// One colour with its opacity (alpha 255 is opaque).
struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};

// How a page keeps its pixels in memory. A page stays in the form it was stored in where that is
// cheap, so a faxed page costs one bit a pixel and a palette page one byte.
enum class PixelFormat {
  Bilevel,  // 1 bit a pixel, most significant bit first, two palette entries
  Palette,  // 8-bit index into a palette of up to 256 entries
  Grey,     // 8-bit grey, 0 is black
  Rgb,      // 8 bits each of red, green, blue
  Rgba,     // 8 bits each of red, green, blue, alpha (not premultiplied)
};

int bits_per_pixel(PixelFormat format);

// A rectangle of page pixels: columns left to right and rows top to bottom, all four included.
// Row 0 is the top row of the page.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  bool empty() const { return right < left || bottom < top; }
  int width() const { return empty() ? 0 : right - left + 1; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace imaging
