/*
 * Holds the shared pixel-buffer helpers for Page: bits per pixel, packed row size, allocation, the
 * size limit each decoder applies, deep copying and grey tests. Decoders call check_page_size
 * before allocate_pixels, which sets the size, format and stride together so that row() and
 * size_bytes() agree.
 */
#include "page.h"

#include <cstring>

#include "imaging/limits.h"

namespace imaging {

// A format outside the switch gives 0.
int bits_per_pixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Bilevel: return 1;
    case PixelFormat::Palette: return 8;
    case PixelFormat::Grey: return 8;
    case PixelFormat::Rgb: return 24;
    case PixelFormat::Rgba: return 32;
  }
  return 0;
}

namespace detail {

// Rows round up to whole bytes with no padding: a Bilevel row 10 pixels wide takes (10 + 7) / 8 =
// 2 bytes.
std::size_t stride_for(PixelFormat format, int width) {
  return (static_cast<std::size_t>(width) * bits_per_pixel(format) + 7) / 8;
}

void allocate_pixels(Page& page, int width, int height, PixelFormat format) {
  page.width = width;
  page.height = height;
  page.format = format;
  page.stride = stride_for(format, width);
  page.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(page.size_bytes());
}

// Zero sizes are refused first. Each side is then checked on its own as well as the product, and
// all three comparisons are done in 64 bits.
std::string check_page_size(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return "the image has no pixels (width or height is 0)";
  if (width > kMaxPageSide || height > kMaxPageSide || width * height > kMaxPagePixels) {
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, larger than the " + std::to_string(kMaxPagePixels / 1'000'000) +
           " megapixels (at most " + std::to_string(kMaxPageSide) +
           " pixels a side) that a page may have";
  }
  return {};
}

// Copies every field. Pixels are copied only when present, so a page with no pixels stays without
// them.
std::unique_ptr<Page> copy_page(const Page& page) {
  auto copy = std::make_unique<Page>();
  copy->width = page.width;
  copy->height = page.height;
  copy->format = page.format;
  copy->stride = page.stride;
  if (page.pixels) {
    copy->pixels = std::make_unique_for_overwrite<std::uint8_t[]>(page.size_bytes());
    std::memcpy(copy->pixels.get(), page.pixels.get(), page.size_bytes());
  }
  copy->palette = page.palette;
  copy->transparent_color = page.transparent_color;
  copy->x_dpi = page.x_dpi;
  copy->y_dpi = page.y_dpi;
  copy->source_format = page.source_format;
  copy->source_path = page.source_path;
  copy->source_page = page.source_page;
  copy->source_page_count = page.source_page_count;
  copy->stored_bits = page.stored_bits;
  copy->tiff = page.tiff;
  copy->selection = page.selection;
  return copy;
}

bool is_grey(Rgba color) { return color.red == color.green && color.green == color.blue; }

// True only for exactly 256 opaque entries where entry i is (i, i, i).
bool palette_is_grey_ramp(const std::vector<Rgba>& palette) {
  if (palette.size() != 256) return false;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Rgba& c = palette[i];
    if (c.red != i || c.green != i || c.blue != i || c.alpha != 255) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace imaging
