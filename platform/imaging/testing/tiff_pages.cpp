/*
 * Writes multi-page TIFF files for tests through libtiff, and converts fax pages to and from them.
 * write_tiff_pages opens one file and passes each TiffPage to write_page. write_page sets the
 * page's tags, pulls pixel rows from the page's fill_row callback into strips or square tiles, and
 * closes the page's directory. Errors become std::runtime_error, and the file is closed before the
 * path-prefixed error goes on. write_fax_pages turns boolean rows into bilevel TiffPages whose
 * callbacks read the caller's pages directly, and read_fax_pages reads every directory back into
 * boolean rows.
 */
#include "tiff_pages.h"

#include <algorithm>
#include <stdexcept>

namespace test_pages {

namespace {

// Every tag is set before any row or tile is written, since the scanline size depends on them;
// number is zero-based and count is the total.
void write_page(TIFF* tif, const TiffPage& p, int number, int count) {
  TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
  if (p.compression == COMPRESSION_CCITTFAX3) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, p.group3_options);
  if (p.predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, p.predictor);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
  // Resolution is written only when both axes are positive, so a zero in either leaves out all
  // three resolution tags.
  if (p.xres > 0 && p.yres > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, p.xres);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, p.yres);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  TIFFSetField(tif, TIFFTAG_PAGENUMBER, number, count);
  if (!p.colour_map.empty()) {
    // The map is three consecutive arrays of 2^bits entries: with bits 8, red is 0-255, green
    // 256-511 and blue 512-767, so colour_map must hold 3 << bits values.
    const std::size_t entries = std::size_t{1} << p.bits;
    TIFFSetField(tif, TIFFTAG_COLORMAP, p.colour_map.data(), p.colour_map.data() + entries,
                 p.colour_map.data() + 2 * entries);
  }
  if (p.tile_size > 0) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, p.tile_size);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, p.tile_size);
    // For 8-bit RGB with tile_size 16: pixel_bytes is 3, tile_row is 48 and the tile buffer is 768
    // bytes; row holds a whole page row, the same layout as for strips.
    const std::size_t pixel_bytes = static_cast<std::size_t>(p.samples * p.bits / 8);
    const std::size_t tile_row = pixel_bytes * static_cast<std::size_t>(p.tile_size);
    std::vector<std::uint8_t> row(pixel_bytes * static_cast<std::size_t>(p.width));
    std::vector<std::uint8_t> tile(tile_row * static_cast<std::size_t>(p.tile_size));
    for (int ty = 0; ty < p.height; ty += p.tile_size)
      for (int tx = 0; tx < p.width; tx += p.tile_size) {
        // Each tile starts as padding, so parts past the right or bottom edge keep tile_padding:
        // with width 45 and tile_size 16, the last tile column copies 13 pixels and pads 3.
        std::fill(tile.begin(), tile.end(), p.tile_padding);
        for (int y = ty; y < std::min(ty + p.tile_size, p.height); ++y) {
          // Cleared before each call so a fill_row that only sets bits starts from zeros; a page
          // row is filled again for every tile column it crosses.
          std::fill(row.begin(), row.end(), 0);
          p.fill_row(y, row.data());
          const int across = std::min(p.tile_size, p.width - tx);
          std::copy_n(row.begin() + static_cast<std::ptrdiff_t>(pixel_bytes * static_cast<std::size_t>(tx)),
                      pixel_bytes * static_cast<std::size_t>(across),
                      tile.begin() + static_cast<std::ptrdiff_t>(tile_row * static_cast<std::size_t>(y - ty)));
        }
        if (TIFFWriteTile(tif, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0, 0) < 0)
          throw std::runtime_error("libtiff cannot write a tile");
      }
  } else {
    // A rows_per_strip of 0 puts the whole page in one strip; the scanline buffer is sized only
    // after the tags are set.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rows_per_strip > 0 ? p.rows_per_strip : p.height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tif)));
    for (int y = 0; y < p.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      p.fill_row(y, row.data());
      if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) < 0)
        throw std::runtime_error("libtiff cannot write a row");
    }
  }
  // Ends this page's directory, so the next write_page call starts a new page.
  if (!TIFFWriteDirectory(tif)) throw std::runtime_error("libtiff cannot finish a page");
}

}  // namespace

void write_tiff_pages(const std::string& path, const std::vector<TiffPage>& pages) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) throw std::runtime_error("cannot write " + path);
  // Only std::runtime_error is caught: the file is closed, then the error is rethrown with the
  // path in front.
  try {
    const int count = static_cast<int>(pages.size());
    for (int n = 0; n < count; ++n) write_page(tif, pages[static_cast<std::size_t>(n)], n, count);
  } catch (const std::runtime_error& e) {
    TIFFClose(tif);
    throw std::runtime_error(path + ": " + e.what());
  }
  TIFFClose(tif);
}

FaxPage fax_test_page(int number, int rows) {
  FaxPage page(static_cast<std::size_t>(rows), std::vector<bool>(1728, false));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 1728; ++x)
      page[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          ((x / 8 + y / 12 + number * 3) % 9 == 0) ||
          (y > 100 + number * 40 && y < 180 + number * 40 && x > 300 && x < 700);
  return page;
}

void write_fax_pages(const std::string& path, const std::vector<FaxPage>& pages, double rows_per_inch, int width,
                     int compression, std::uint32_t group3_options) {
  std::vector<TiffPage> tiff_pages;
  for (const FaxPage& page : pages) {
    TiffPage p;
    p.width = width;
    p.height = static_cast<int>(page.size());
    p.compression = static_cast<std::uint16_t>(compression);
    p.group3_options = group3_options;
    p.yres = static_cast<float>(rows_per_inch);
    // The callback refers to the caller's page, which stays valid because every page is written
    // before this function returns.
    p.fill_row = [&page, width](int y, std::uint8_t* row) {
      const std::vector<bool>& pixels = page[static_cast<std::size_t>(y)];
      // Pixels are drawn up to the smaller of width and the row's length; under the default
      // white-is-zero photometric, a set bit is black.
      for (int x = 0; x < width && x < static_cast<int>(pixels.size()); ++x)
        if (pixels[static_cast<std::size_t>(x)]) set_bit(row, x);
    };
    tiff_pages.push_back(std::move(p));
  }
  write_tiff_pages(path, tiff_pages);
}

std::vector<FaxPage> read_fax_pages(const std::string& path) {
  std::vector<FaxPage> pages;
  TIFF* t = TIFFOpen(path.c_str(), "r");
  // A file libtiff cannot open gives an empty vector, not an error.
  if (!t) return pages;
  do {
    std::uint32_t width = 0, rows = 0;
    // A page without the tag is read as white-is-zero.
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &rows);
    TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &photometric);
    std::vector<unsigned char> row(static_cast<std::size_t>(TIFFScanlineSize(t)));
    FaxPage page(rows, std::vector<bool>(width, false));
    for (std::uint32_t y = 0; y < rows; ++y) {
      TIFFReadScanline(t, row.data(), y, 0);
      for (std::uint32_t x = 0; x < width; ++x) {
        // Pixel x is byte x/8 at mask 0x80 >> x%8: pixel 10 is byte 1, mask 0x20. On a
        // black-is-zero page the bit is inverted, so true still means black.
        const bool set = row[x / 8] & (0x80 >> (x % 8));
        page[y][x] = photometric == PHOTOMETRIC_MINISBLACK ? !set : set;
      }
    }
    pages.push_back(std::move(page));
  } while (TIFFReadDirectory(t));
  TIFFClose(t);
  return pages;
}

}  // namespace test_pages
