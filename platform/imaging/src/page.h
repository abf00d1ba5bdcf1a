// The decoded page behind an Image, shared by the readers, writers and pixel operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/format.h"
#include "imaging/pixel.h"

namespace imaging::detail {

// How a TIFF page was stored, so that writing it back keeps its form.
struct TiffLayout {
  std::uint16_t compression = 1;
  std::uint16_t photometric = 0;
  std::uint16_t predictor = 1;
  std::uint16_t fill_order = 1;
  std::uint16_t orientation = 1;
  std::uint32_t group3_options = 0;
  std::uint32_t rows_per_strip = 0;
  std::uint16_t resolution_unit = 2;  // inch
  float x_resolution = 0;             // in resolution_unit; 0 when the page has none
  float y_resolution = 0;
  std::uint32_t subfile_type = 0;
  bool has_page_number = false;
  std::uint16_t page_number[2] = {0, 0};
  std::vector<std::pair<std::uint32_t, std::string>> texts;  // tag, value
  bool big_tiff = false;
  bool big_endian = false;
};

struct Page {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::Rgb;
  std::size_t stride = 0;  // bytes a row, rows packed without padding
  std::unique_ptr<std::uint8_t[]> pixels;
  std::vector<Rgba> palette;              // Bilevel: 2 entries; Palette: 1 to 256
  std::optional<Rgba> transparent_color;  // colour key, alpha ignored
  double x_dpi = 0;
  double y_dpi = 0;

  Format source_format = Format::Unknown;
  std::string source_path;
  int source_page = 0;        // index of the page in a multi-page file
  int source_page_count = 1;
  int stored_bits = 8;        // bits a sample (or index) in the file, to write back alike
  TiffLayout tiff;

  std::vector<PixelRect> selection;

  std::uint8_t* row(int y) { return pixels.get() + static_cast<std::size_t>(y) * stride; }
  const std::uint8_t* row(int y) const {
    return pixels.get() + static_cast<std::size_t>(y) * stride;
  }
  std::size_t size_bytes() const { return stride * static_cast<std::size_t>(height); }
};

std::size_t stride_for(PixelFormat format, int width);

// Allocates the pixels (left uninitialised: the reader fills every row).
void allocate_pixels(Page& page, int width, int height, PixelFormat format);

// Empty when a page of this size may be decoded, else the message that refuses it.
std::string check_page_size(std::uint64_t width, std::uint64_t height);

// A deep copy.
std::unique_ptr<Page> copy_page(const Page& page);

bool is_grey(Rgba color);
bool palette_is_grey_ramp(const std::vector<Rgba>& palette);

}  // namespace imaging::detail
