/*
 * Reads a page's rows in each pixel format and turns them into single colours or into RGB or grey
 * bytes; it also packs and unpacks sub-byte samples. Bilevel pixels are bits, most significant
 * first, that pick palette entry 0 or 1. Palette and Grey use one byte a pixel, and Rgb and Rgba
 * use three or four. The RGB and grey conversions blend any alpha over white, and palette indices
 * past the palette's end read as black.
 */
#include "rows.h"

#include <cstring>

namespace imaging::detail {

// x and y are not checked; they must lie inside the page.
Rgba pixel_at(const Page& page, int x, int y) {
  const std::uint8_t* row = page.row(y);
  auto entry = [&](int index) {
    return index < static_cast<int>(page.palette.size()) ? page.palette[index] : kBlack;
  };
  switch (page.format) {
    case PixelFormat::Bilevel: return entry((row[x >> 3] >> (7 - (x & 7))) & 1);
    case PixelFormat::Palette: return entry(row[x]);
    case PixelFormat::Grey: return Rgba{row[x], row[x], row[x], 255};
    case PixelFormat::Rgb: return Rgba{row[3 * x], row[3 * x + 1], row[3 * x + 2], 255};
    case PixelFormat::Rgba: return Rgba{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
  }
  return kBlack;
}

void row_to_rgb(const Page& page, int y, std::uint8_t* out) {
  const std::uint8_t* in = page.row(y);
  const int w = page.width;
  auto put = [&](int x, Rgba c) {
    out[3 * x] = blend_over_white(c.red, c.alpha);
    out[3 * x + 1] = blend_over_white(c.green, c.alpha);
    out[3 * x + 2] = blend_over_white(c.blue, c.alpha);
  };
  switch (page.format) {
    case PixelFormat::Bilevel:
      // Indexes palette entries 0 and 1 directly, so a Bilevel page must carry both.
      for (int x = 0; x < w; ++x) put(x, page.palette[(in[x >> 3] >> (7 - (x & 7))) & 1]);
      break;
    case PixelFormat::Palette:
      for (int x = 0; x < w; ++x) {
        std::uint8_t i = in[x];
        put(x, i < page.palette.size() ? page.palette[i] : kBlack);
      }
      break;
    case PixelFormat::Grey:
      for (int x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
      break;
    case PixelFormat::Rgb:
      // Rgb rows are already in the output layout. stride bytes are copied, so out must hold at
      // least that many.
      std::memcpy(out, in, page.stride);
      break;
    case PixelFormat::Rgba:
      for (int x = 0; x < w; ++x) {
        put(x, Rgba{in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]});
      }
      break;
  }
}

void row_to_grey(const Page& page, int y, std::uint8_t* out) {
  const std::uint8_t* in = page.row(y);
  const int w = page.width;
  // Takes only the red channel, which equals the others for the grey colours this is meant for;
  // the Rgb case below does the same.
  auto grey = [](Rgba c) { return blend_over_white(c.red, c.alpha); };
  switch (page.format) {
    case PixelFormat::Bilevel: {
      // The two levels are worked out once, not per pixel.
      std::uint8_t level[2] = {grey(page.palette[0]), grey(page.palette[1])};
      for (int x = 0; x < w; ++x) out[x] = level[(in[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    }
    case PixelFormat::Palette:
      for (int x = 0; x < w; ++x) {
        std::uint8_t i = in[x];
        out[x] = i < page.palette.size() ? grey(page.palette[i]) : 0;
      }
      break;
    case PixelFormat::Grey:
      std::memcpy(out, in, page.stride);
      break;
    case PixelFormat::Rgb:
      for (int x = 0; x < w; ++x) out[x] = in[3 * x];
      break;
    case PixelFormat::Rgba:
      for (int x = 0; x < w; ++x) out[x] = blend_over_white(in[4 * x], in[4 * x + 3]);
      break;
  }
}

bool page_is_grey(const Page& page) {
  switch (page.format) {
    case PixelFormat::Grey: return true;
    case PixelFormat::Bilevel:
    case PixelFormat::Palette:
      for (const Rgba& c : page.palette) {
        if (!is_grey(c)) return false;
      }
      return true;
    default: return false;
  }
}

bool page_has_alpha(const Page& page) {
  if (page.format == PixelFormat::Rgba) return true;
  for (const Rgba& c : page.palette) {
    if (c.alpha != 255) return true;
  }
  return false;
}

// out is zeroed first because samples are ORed in. For bits = 2, per_byte is 4, and sample 5 goes
// into byte 1 at shift 8 - 2 * 2 = 4.
void pack_samples(const std::uint8_t* in, int count, int bits, std::uint8_t* out) {
  if (bits == 8) {
    std::memcpy(out, in, static_cast<std::size_t>(count));
    return;
  }
  const int per_byte = 8 / bits;
  // The mask drops any higher bits of each input value.
  const std::uint8_t mask = static_cast<std::uint8_t>((1u << bits) - 1);
  std::memset(out, 0, static_cast<std::size_t>((count * bits + 7) / 8));
  for (int i = 0; i < count; ++i) {
    const int shift = 8 - bits * (i % per_byte + 1);
    out[i / per_byte] |= static_cast<std::uint8_t>((in[i] & mask) << shift);
  }
}

// Uses the same shifts as pack_samples in reverse. Each output byte is the raw sample, not scaled
// to 8 bits.
void unpack_samples(const std::uint8_t* in, int count, int bits, std::uint8_t* out) {
  if (bits == 8) {
    std::memcpy(out, in, static_cast<std::size_t>(count));
    return;
  }
  const int per_byte = 8 / bits;
  const std::uint8_t mask = static_cast<std::uint8_t>((1u << bits) - 1);
  for (int i = 0; i < count; ++i) {
    const int shift = 8 - bits * (i % per_byte + 1);
    out[i] = static_cast<std::uint8_t>((in[i / per_byte] >> shift) & mask);
  }
}

}  // namespace imaging::detail
