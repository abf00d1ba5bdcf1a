// TIFF files that tests and benchmarks write themselves: any number of pages of a given layout
// whose rows the caller fills, and fax pages (1728 pixels wide, bilevel) with patterns that
// show a lost, repeated or reordered page. Testing support only.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_pages {

// One page of a TIFF file. Rows are written in libtiff's scanline layout: bits packed from the
// high bit for bilevel pages, one byte a sample otherwise.
struct TiffPage {
  int width = 1728, height = 0;
  int bits = 1, samples = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  std::uint16_t compression = COMPRESSION_CCITTFAX4;
  std::uint32_t group3_options = 0;  // with COMPRESSION_CCITTFAX3
  std::uint16_t predictor = PREDICTOR_NONE;  // with LZW or Deflate
  float xres = 204, yres = 196;      // dots per inch; 0 writes no resolution
  int rows_per_strip = 0;            // 0: the whole page in one strip
  int tile_size = 0;                 // above 0: square tiles of this size instead of strips
  std::vector<std::uint16_t> colour_map;  // red, then green, then blue entries of a palette page
  // Fills row y, which is cleared to zeros first (tiles: the parts past the page's edge are
  // filled with `tile_padding`).
  std::function<void(int y, std::uint8_t* row)> fill_row;
  std::uint8_t tile_padding = 0;
};

// Writes the pages as one file, each marked as a page of the document with its number.
// Throws std::runtime_error when libtiff cannot write it.
void write_tiff_pages(const std::string& path, const std::vector<TiffPage>& pages);

// Sets pixel x of a packed bilevel row.
inline void set_bit(std::uint8_t* row, int x) { row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7)); }

// A fax page: rows of 1728 pixels, true for black.
using FaxPage = std::vector<std::vector<bool>>;

// A page of stripes and a block that differ from page to page, so that a lost, repeated or
// reordered page shows.
FaxPage fax_test_page(int number, int rows);

// Fax pages as a bilevel TIFF file (204 dpi across, `rows_per_inch` down, `width` pixels wide
// with the page's pixels from the left; `group3_options` with COMPRESSION_CCITTFAX3).
void write_fax_pages(const std::string& path, const std::vector<FaxPage>& pages, double rows_per_inch,
                     int width = 1728, int compression = COMPRESSION_CCITTFAX4, std::uint32_t group3_options = 0);

// The pages of a bilevel TIFF file, black as true whatever its photometric; empty when the
// file cannot be read.
std::vector<FaxPage> read_fax_pages(const std::string& path);

}  // namespace test_pages
