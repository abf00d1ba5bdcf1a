/*
 * Changes a page's pixels in place: whitening the selected rectangles, widening a Bilevel page to
 * one byte a pixel, turning Bilevel or Palette pages into Rgb or Rgba, and blending transparency
 * over white. whiten_selection picks a route for each format. It writes the palette index of white
 * where one exists or can be made, and otherwise converts the page first and falls through to the
 * true-colour byte fill. The two conversions build new pixels in a scratch Page through
 * allocate_pixels, then move its buffer, stride and format into the caller's page, so width and
 * height carry over unchanged.
 */
#include "pixel_ops.h"

#include <cstring>

#include "rows.h"

namespace imaging::detail {

namespace {

// Sets (or clears) bits x0 to x1 of a row of most-significant-first bits.
void fill_bits(std::uint8_t* row, int x0, int x1, bool set) {
  // x0 and x1 are both inclusive, and b0 and b1 are the bytes that hold them. first keeps bit x0
  // and the bits after it in byte b0, and last keeps the bits up to x1 in byte b1. For x0 = 3 and
  // x1 = 12: b0 = 0, b1 = 1, first = 0x1F, last = 0xF8.
  const int b0 = x0 >> 3;
  const int b1 = x1 >> 3;
  const auto first = static_cast<std::uint8_t>(0xFFu >> (x0 & 7));
  const auto last = static_cast<std::uint8_t>(0xFFu << (7 - (x1 & 7)));
  auto apply = [&](int i, std::uint8_t mask) {
    row[i] = set ? static_cast<std::uint8_t>(row[i] | mask) : static_cast<std::uint8_t>(row[i] & ~mask);
  };
  // With both ends in one byte, only the bits both masks keep change. For x0 = 2 and x1 = 5 that
  // is 0x3F & 0xFC = 0x3C.
  if (b0 == b1) {
    apply(b0, static_cast<std::uint8_t>(first & last));
    return;
  }
  apply(b0, first);
  // Whole bytes strictly between the two end bytes are written outright.
  if (b1 > b0 + 1) std::memset(row + b0 + 1, set ? 0xFF : 0x00, static_cast<std::size_t>(b1 - b0 - 1));
  apply(b1, last);
}

// Returns the first matching index, so with duplicate entries the lowest wins; -1 means there is
// no match.
int find_colour(const std::vector<Rgba>& palette, Rgba colour) {
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] == colour) return static_cast<int>(i);
  }
  return -1;
}

// Writes value over the rectangle's bytes on every row from top to bottom inclusive. The run
// length is r.width() pixels times bytes_per_pixel, so it serves one-byte palette pages and
// multi-byte true-colour pages alike.
void fill_bytes(Page& page, const PixelRect& r, int bytes_per_pixel, std::uint8_t value) {
  const std::size_t offset = static_cast<std::size_t>(r.left) * bytes_per_pixel;
  const std::size_t length = static_cast<std::size_t>(r.width()) * bytes_per_pixel;
  for (int y = r.top; y <= r.bottom; ++y) std::memset(page.row(y) + offset, value, length);
}

// Reads one byte a pixel, so it expects an 8-bit Palette page. Returns the highest palette index
// that no pixel holds, or -1 when every entry is in use.
int unused_index(const Page& page) {
  bool used[256] = {};
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* row = page.row(y);
    for (int x = 0; x < page.width; ++x) used[row[x]] = true;
  }
  for (int i = static_cast<int>(page.palette.size()) - 1; i >= 0; --i) {
    if (!used[i]) return i;
  }
  return -1;
}

}  // namespace

void bilevel_to_palette(Page& page) {
  Page converted;
  allocate_pixels(converted, page.width, page.height, PixelFormat::Palette);
  // unpack_samples spreads each bit to a byte of value 0 or 1, so pixels still index the same two
  // palette entries.
  for (int y = 0; y < page.height; ++y) unpack_samples(page.row(y), page.width, 1, converted.row(y));
  page.pixels = std::move(converted.pixels);
  page.stride = converted.stride;
  page.format = PixelFormat::Palette;
}

void palette_to_true_colour(Page& page) {
  // The output keeps an alpha channel only when some palette entry is not fully opaque.
  const bool alpha = page_has_alpha(page);
  Page converted;
  allocate_pixels(converted, page.width, page.height, alpha ? PixelFormat::Rgba : PixelFormat::Rgb);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* in = page.row(y);
    std::uint8_t* out = converted.row(y);
    for (int x = 0; x < page.width; ++x) {
      // Takes the index from the packed most-significant-first bits of a Bilevel row, or from one
      // byte a pixel otherwise.
      int index = page.format == PixelFormat::Bilevel ? (in[x >> 3] >> (7 - (x & 7))) & 1 : in[x];
      // An index past the palette's end shows as black instead of reading outside the palette.
      Rgba c = index < static_cast<int>(page.palette.size()) ? page.palette[index] : kBlack;
      *out++ = c.red;
      *out++ = c.green;
      *out++ = c.blue;
      if (alpha) *out++ = c.alpha;
    }
  }
  page.pixels = std::move(converted.pixels);
  page.stride = converted.stride;
  page.format = converted.format;
  page.palette.clear();
  // With the palette gone, stored_bits becomes the 8 bits each channel now holds.
  page.stored_bits = 8;
}

void whiten_selection(Page& page) {
  // Nothing to do when no rectangles are selected or the page has no pixel data.
  if (page.selection.empty() || !page.pixels) return;
  if (page.format == PixelFormat::Bilevel) {
    int white = find_colour(page.palette, kWhite);
    if (white < 0) {
      // Two colours and neither is white: the page needs a third entry.
      bilevel_to_palette(page);
    } else {
      // White is already an entry: bits are set where white is entry 1 and cleared where it is
      // entry 0, so no conversion is needed.
      for (const PixelRect& r : page.selection) {
        for (int y = r.top; y <= r.bottom; ++y) fill_bits(page.row(y), r.left, r.right, white == 1);
      }
      return;
    }
  }
  // Also reached by a Bilevel page that was just widened above.
  if (page.format == PixelFormat::Palette) {
    int white = find_colour(page.palette, kWhite);
    // While the palette has room, white is appended. A 5-entry palette gets white at index 5.
    if (white < 0 && page.palette.size() < 256) {
      page.palette.push_back(kWhite);
      white = static_cast<int>(page.palette.size()) - 1;
    }
    if (white < 0) {
      // A full palette (a TIFF colour map always has 2^bits entries) often has entries no
      // pixel uses; one of them can become the white.
      white = unused_index(page);
      // Reusing an index no pixel holds changes nothing visible.
      if (white >= 0) page.palette[white] = kWhite;
    }
    if (white >= 0) {
      for (const PixelRect& r : page.selection) fill_bytes(page, r, 1, static_cast<std::uint8_t>(white));
      return;
    }
    // A full palette without white: no index is free, so the page turns true colour.
    palette_to_true_colour(page);
  }
  // Reached by true-colour pages and by a full palette page that was just converted. Filling every
  // byte with 0xFF gives white, and full alpha for Rgba.
  const int bytes = bits_per_pixel(page.format) / 8;
  for (const PixelRect& r : page.selection) fill_bytes(page, r, bytes, 0xFF);
}

void strip_alpha(Page& page) {
  // Palette entries are blended and made opaque even when the pixels are not Rgba, so Palette and
  // Bilevel pages lose their transparency here too.
  for (Rgba& c : page.palette) {
    c = Rgba{blend_over_white(c.red, c.alpha), blend_over_white(c.green, c.alpha),
             blend_over_white(c.blue, c.alpha), 255};
  }
  if (page.format != PixelFormat::Rgba || !page.pixels) return;
  // Three bytes of pixel i land at or before its four source bytes, so one front-to-back pass
  // compacts the rows in place.
  std::uint8_t* data = page.pixels.get();
  // Indexing by 4 * i across the whole buffer relies on the Rgba rows being packed with no padding
  // between them.
  const std::size_t count = static_cast<std::size_t>(page.width) * page.height;
  for (std::size_t i = 0; i < count; ++i) {
    // All four source bytes are read before any write. For i = 1, the output bytes 3 to 5 overlap
    // that pixel's own source bytes 4 and 5.
    const std::uint8_t r = data[4 * i], g = data[4 * i + 1], b = data[4 * i + 2], a = data[4 * i + 3];
    data[3 * i] = blend_over_white(r, a);
    data[3 * i + 1] = blend_over_white(g, a);
    data[3 * i + 2] = blend_over_white(b, a);
  }
  page.format = PixelFormat::Rgb;
  // The stride is recomputed for three bytes a pixel so that row() addresses the compacted rows.
  page.stride = stride_for(PixelFormat::Rgb, page.width);
}

}  // namespace imaging::detail
