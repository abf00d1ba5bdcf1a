// The TIFF page splitter over real multi-page files written here with libtiff.
#include "tiff_splitter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "module.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's runtime calls these hooks on every allocation and free.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
#endif

namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the XXXXXX with a unique name and creates the folder. If it fails the test
// aborts. The destructor removes everything inside and ignores any error.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::path(testing::TempDir()) / "tiffsplit_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The names come back sorted, so they can be compared directly with page_names, which is already
// in page order.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> page_names(const std::string& base, int pages) {
  std::vector<std::string> names;
  for (int page = 0; page < pages; ++page) {
    char name[64];
    // %.5d pads with zeros to five digits: base "doc_" and page 2 give "doc_00002.tif".
    std::snprintf(name, sizeof name, "%s%.5d.tif", base.c_str(), page);
    names.push_back(name);
  }
  return names;
}

// Copies both paths into strings of its own so that splitTif gets writable char buffers. It
// returns the splitter's result unchanged.
int split(const fs::path& input, const std::string& prefix) {
  std::string in = input.string();
  std::string out = prefix;
  return splitTif(in.data(), out.data());
}

// ---------------------------------------------------------------------------------------------
// Writing inputs

using PageSetup = void (*)(TIFF* tif, int page, int pages);

// pattern compresses well. noise barely compresses, so the stored strips and tiles are about as
// large as the image.
enum class Content { pattern, noise };

void fill(std::vector<std::uint8_t>& bytes, Content content, int page, std::uint32_t unit) {
  // The seed mixes in the page and the strip or tile index, so every unit of every page gets
  // different bytes, and every run writes the same file.
  std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(page * 977 + unit);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (content == Content::noise) {  // does not compress: raw units as large as the image
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      bytes[i] = static_cast<std::uint8_t>(state);
    } else {
      // For byte 41 of page 0, unit 0, this gives 13*5 + 1*3 = 68. Each page adds 29 and each unit
      // adds 7, so the pages differ from each other.
      bytes[i] = static_cast<std::uint8_t>((i / 3) * 5 + (i / 41) * 3 + page * 29 + unit * 7);
    }
  }
}

void write_pixels(TIFF* tif, int page, int empty_strip, Content content) {
  if (TIFFIsTiled(tif)) {
    // Every tile is filled to its full size; libtiff cuts edge tiles down to the image when it
    // reads them.
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tif)));
    for (std::uint32_t t = 0; t < TIFFNumberOfTiles(tif); ++t) {
      fill(tile, content, page, t);
      ASSERT_GT(TIFFWriteEncodedTile(tif, t, tile.data(), static_cast<tmsize_t>(tile.size())), 0);
    }
    return;
  }
  std::uint32_t height = 0;
  std::uint32_t rows_per_strip = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
  // When the tag is unset, the default row count is larger than any height. Clamping it keeps
  // height + rows_per_strip - 1 from overflowing and gives exactly one strip.
  rows_per_strip = std::min(rows_per_strip, height);
  // With separate planes, TIFFNumberOfStrips counts these strips once for each plane. s %
  // strips_per_plane finds a strip's place inside its plane: 20 rows at 5 per strip gives 4 per
  // plane, so strip 5 starts at row 5.
  const std::uint32_t strips_per_plane = (height + rows_per_strip - 1) / rows_per_strip;
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(TIFFStripSize(tif)));
  for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
    const std::uint32_t first_row = (s % strips_per_plane) * rows_per_strip;
    // The last strip may be shorter: 24 rows at 16 per strip leaves 8 rows. TIFFVStripSize is then
    // asked for 8 rows only.
    const std::uint32_t rows = std::min(rows_per_strip, height - first_row);
    fill(strip, content, page, s);
    // A strip never written is stored with no bytes at all.
    if (static_cast<int>(s) == empty_strip) continue;
    ASSERT_GT(TIFFWriteEncodedStrip(tif, s, strip.data(), TIFFVStripSize(tif, rows)), 0);
  }
}

// `mode` is libtiff's: "wl" little-endian, "wb" big-endian (as tiffcp -B writes).
void write_tiff(const fs::path& path, int pages, PageSetup setup, int empty_strip = -1,
                Content content = Content::pattern, const char* mode = "wl") {
  // "wl" writes little-endian and "wb" writes big-endian. The byte-order cases pass "wb".
  TIFF* tif = TIFFOpen(path.c_str(), mode);
  ASSERT_NE(tif, nullptr);
  for (int page = 0; page < pages; ++page) {
    setup(tif, page, pages);
    write_pixels(tif, page, empty_strip, content);
    // Closes the current page's directory; the next setup call fills in a new one.
    ASSERT_TRUE(TIFFWriteDirectory(tif));
  }
  TIFFClose(tif);
}

void set_fax_page(TIFF* tif, int page, int pages) {
  // Gives every fax page the same base tags plus page number, software, date and name tags, so a
  // page file must carry its descriptive text tags as well as the image tags.
  TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_PAGENUMBER, page, pages);
  TIFFSetField(tif, TIFFTAG_SOFTWARE, "Corvane tests");
  TIFFSetField(tif, TIFFTAG_DATETIME, "2024:05:06 07:08:09");
  TIFFSetField(tif, TIFFTAG_DOCUMENTNAME, "chart 4711");
  TIFFSetField(tif, TIFFTAG_PAGENAME, page == 0 ? "cover" : "body");
}

// ---------------------------------------------------------------------------------------------
// Reading outputs

std::string describe_directory(TIFF* tif) {
  char* text = nullptr;
  std::size_t size = 0;
  // open_memstream collects the printed directory in memory; fclose finishes it and sets text and
  // size.
  FILE* stream = open_memstream(&text, &size);
  TIFFPrintDirectory(tif, stream, TIFFPRINT_COLORMAP | TIFFPRINT_CURVES);
  std::fclose(stream);
  std::string description(text, size);
  std::free(text);
  // The first printed line holds the directory's file offset, which differs between the input and
  // a page file. If there is no newline, npos + 1 is 0 and the whole text is kept.
  return description.substr(description.find('\n') + 1);  // drops the directory's offset
}

std::vector<std::vector<std::uint8_t>> raw_units(TIFF* tif) {
  const bool tiled = TIFFIsTiled(tif) != 0;
  // Works on tiles or strips, whichever the page uses, and keeps them in index order.
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  std::vector<std::vector<std::uint8_t>> units(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each buffer takes the unit's stored byte count. A unit stored empty stays an empty vector
    // and is not read.
    units[i].resize(static_cast<std::size_t>(TIFFGetStrileByteCount(tif, i)));
    if (units[i].empty()) continue;
    const auto size = static_cast<tmsize_t>(units[i].size());
    // A short read shows up as a mismatch here, even before the input and the copy are compared.
    EXPECT_EQ(tiled ? TIFFReadRawTile(tif, i, units[i].data(), size)
                    : TIFFReadRawStrip(tif, i, units[i].data(), size),
              size);
  }
  return units;
}

std::optional<std::vector<std::uint32_t>> decode_rgba(TIFF* tif) {
  char message[1024];
  // Returns nothing when libtiff's RGBA reader cannot handle the page. width * height is computed
  // in size_t.
  if (!TIFFRGBAImageOK(tif, message)) return std::nullopt;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (!TIFFReadRGBAImage(tif, width, height, pixels.data(), 0)) return std::nullopt;
  return pixels;
}

// Every strip or tile decoded by libtiff (samples in the machine's order), or nothing when
// one does not decode. Units stored empty are left empty.
std::optional<std::vector<std::vector<std::uint8_t>>> decoded_units(TIFF* tif) {
  const bool tiled = TIFFIsTiled(tif) != 0;
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  const tmsize_t size = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
  std::vector<std::vector<std::uint8_t>> units(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Zero-byte units are skipped, so the empty_strip case compares an empty unit with an empty
    // unit.
    if (TIFFGetStrileByteCount(tif, i) == 0) continue;
    units[i].resize(static_cast<std::size_t>(size));
    const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, i, units[i].data(), size)
                               : TIFFReadEncodedStrip(tif, i, units[i].data(), size);
    if (got < 0) return std::nullopt;
    // Each unit is cut to the bytes actually decoded, so a short last strip compares by its real
    // length.
    units[i].resize(static_cast<std::size_t>(got));
  }
  return units;
}

// The page file holds exactly the input's page: one directory, the same tags, the same raw
// bytes, the same byte order, the same decoded samples and (when asked) the same pixels.
void expect_same_page(const fs::path& input, int page, const fs::path& output,
                      bool compare_pixels) {
  SCOPED_TRACE(output.filename().string());
  TIFF* in = TIFFOpen(input.c_str(), "r");
  TIFF* out = TIFFOpen(output.c_str(), "r");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  // Moves the input to the page being checked; the page file must hold exactly one directory.
  ASSERT_TRUE(TIFFSetDirectory(in, static_cast<tdir_t>(page)));
  EXPECT_EQ(TIFFNumberOfDirectories(out), 1u);
  // Compares every printed tag and value, including the colour map and transfer curves.
  EXPECT_EQ(describe_directory(out), describe_directory(in));
  EXPECT_EQ(TIFFIsTiled(out), TIFFIsTiled(in));
  EXPECT_EQ(raw_units(out), raw_units(in));
  // The byte order is checked on its own because the printed tags read the same in either order.
  EXPECT_EQ(TIFFIsBigEndian(out), TIFFIsBigEndian(in));
  const auto in_samples = decoded_units(in);
  const auto out_samples = decoded_units(out);
  ASSERT_TRUE(in_samples.has_value());
  ASSERT_TRUE(out_samples.has_value());
  EXPECT_TRUE(*out_samples == *in_samples);
  if (compare_pixels) {
    const auto in_pixels = decode_rgba(in);
    const auto out_pixels = decode_rgba(out);
    ASSERT_TRUE(in_pixels.has_value());
    ASSERT_TRUE(out_pixels.has_value());
    EXPECT_TRUE(*out_pixels == *in_pixels);
  }
  TIFFClose(out);
  TIFFClose(in);
}

// ---------------------------------------------------------------------------------------------
// Kinds of pages that must come out byte for byte

struct SplitCase {
  // The name of the case, used as the test's name and in its messages.
  const char* name;
  int pages;
  PageSetup setup;
  bool compare_pixels;  // decode the page and its copy and compare them
  const char* prefix;  // file name start in the output folder; "" makes the prefix "folder/"
  // Index of the strip that write_pixels leaves unwritten; -1 writes every strip.
  int empty_strip = -1;
  Content content = Content::pattern;
  // Passed to TIFFOpen: "wl" or "wb".
  const char* mode = "wl";
};

// Each case builds one kind of input; every page of it must come out as its own file equal to the
// input page. The setup function runs once before each page is written.
const SplitCase split_cases[] = {
    {"group3_fax", 3,
     [](TIFF* tif, int page, int pages) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 256);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 64);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
       set_fax_page(tif, page, pages);
       // Two-dimensional coding with fill bits. At 16 rows per strip, the 64 rows become 4 strips
       // per page.
       TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS);
       TIFFSetField(tif, TIFFTAG_XRESOLUTION, 204.0);
       TIFFSetField(tif, TIFFTAG_YRESOLUTION, 98.0);
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
       TIFFSetField(tif, TIFFTAG_ARTIST, "front desk");
       TIFFSetField(tif, TIFFTAG_MAKE, "scanner");
       TIFFSetField(tif, TIFFTAG_MODEL, "model 2");
       TIFFSetField(tif, TIFFTAG_HOSTCOMPUTER, "ward pc");
       TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, "referral");
       TIFFSetField(tif, TIFFTAG_THRESHHOLDING, THRESHHOLD_BILEVEL);
     },
     true, "doc_"},
    {"group4_pages_of_different_sizes", 3,
     [](TIFF* tif, int page, int pages) {
       // Widths of 200, 216 and 232 and heights of 60, 70 and 80 make each page file carry its own
       // size tags.
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 200 + 16 * page);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 60 + 10 * page);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
       set_fax_page(tif, page, pages);
       TIFFSetField(tif, TIFFTAG_GROUP4OPTIONS, 0);
       TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0);
       TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0);
     },
     true, ""},
    {"one_page", 1,
     [](TIFF* tif, int page, int pages) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 64);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 32);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
       set_fax_page(tif, page, pages);
     },
     true, "single_"},
    {"lzw_rgb_with_predictor", 2,
     [](TIFF* tif, int page, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 48);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 40);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
       TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
       TIFFSetField(tif, TIFFTAG_MINSAMPLEVALUE, 0);
       TIFFSetField(tif, TIFFTAG_MAXSAMPLEVALUE, 255);
       // YPOSITION is 0 on page 0 and 0.25 on page 1, so a floating-point tag that differs from
       // page to page must be copied for each page.
       TIFFSetField(tif, TIFFTAG_XPOSITION, 1.5);
       TIFFSetField(tif, TIFFTAG_YPOSITION, 0.25 * page);
     },
     true, "colour-"},
    {"lzw_tiled_gray", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 40);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 36);
       // 16x16 tiles over 40x36 give 3 by 3 = 9 tiles, with partial tiles at the right and bottom
       // edges.
       TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
       TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
     },
     true, "tiled_"},
    {"lzw_rgb_planes_apart", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 30);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
       // Separate planes store each colour apart: 3 planes of 4 strips each makes 12 strips per
       // page.
       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
     },
     true, "planes_"},
    {"jpeg_ycbcr_with_tables", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 64);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 48);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
       // JPEGCOLORMODE_RGB lets libtiff take RGB samples and convert them to subsampled YCbCr. The
       // tables left shared in the JPEGTABLES tag must reach every page file.
       TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
       TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
       TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 80);
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
     },
     true, "jpeg_"},
    {"jpeg_gray_self_contained", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 32);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
       // Mode 0 writes no shared tables, so each strip decodes on its own.
       TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, 0);
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
     },
     true, "gray_"},
    {"palette_packbits", 2,
     [](TIFF* tif, int page, int) {
       // The blue channel depends on the page, so each page has its own colour map. Multiplying by
       // 257 spreads 0..255 over 0..65535.
       static std::uint16_t red[256], green[256], blue[256];
       for (int i = 0; i < 256; ++i) {
         red[i] = static_cast<std::uint16_t>(i * 257);
         green[i] = static_cast<std::uint16_t>((255 - i) * 257);
         blue[i] = static_cast<std::uint16_t>(((i * 7 + page) & 255) * 257);
       }
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 24);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 24);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
       TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
     },
     true, "palette_"},
    {"rgba_with_extra_samples", 2,
     [](TIFF* tif, int, int) {
       // The fourth sample is declared as unassociated alpha.
       const std::uint16_t alpha[] = {EXTRASAMPLE_UNASSALPHA};
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 20);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
       TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, alpha);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
     },
     true, "rgba_"},
    {"float_samples", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       // Pixels are not compared for this case; the decoded float samples still must match.
       TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
       TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT);
     },
     false, "float_"},
    {"empty_strip", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 24);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
       // 24 rows at 8 per strip gives 3 strips. empty_strip 1 leaves the middle one stored with no
       // bytes.
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
     },
     false, "sparse_", 1},
    // Files in the other byte order, as tiffcp -B writes them: samples wider than a byte must
    // still read as the same values from the page files.
    {"big_endian_16_bit_gray", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 24);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20);
       // With noise content, 16-bit samples are stored big-endian and barely shrink. The page file
       // must keep that byte order so the samples read back as the same values.
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
     },
     true, "be16_", -1, Content::noise, "wb"},
    {"big_endian_16_bit_rgb_lzw_predictor", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 20);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 12);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
       TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
     },
     true, "be16rgb_", -1, Content::noise, "wb"},
    {"big_endian_32_bit_float_tiled", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 40);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20);
       TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
       TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
     },
     false, "be32_", -1, Content::noise, "wb"},
    // LERC pages whose blocks are further compressed keep the codec's parameters tag, without
    // which their strips do not decode.
    {"lerc_with_deflate", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 24);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LERC);
       // The added deflate step must be recorded in the page file, or its strips do not decode
       // (see the comment above).
       TIFFSetField(tif, TIFFTAG_LERC_ADD_COMPRESSION, LERC_ADD_COMPRESSION_DEFLATE);
     },
     true, "lercz_"},
    {"lerc_with_zstd", 2,
     [](TIFF* tif, int, int) {
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 24);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LERC);
       TIFFSetField(tif, TIFFTAG_LERC_ADD_COMPRESSION, LERC_ADD_COMPRESSION_ZSTD);
     },
     true, "lercs_"},
    {"strips_larger_than_the_write_buffer", 2,
     [](TIFF* tif, int, int) {
       // One strip of 1280 * 1200 * 3 = 4,608,000 bytes of noise, which PackBits barely shrinks.
       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 1280);
       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1200);
       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1200);
     },
     false, "large_", -1, Content::noise},
};

// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SplitPages : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPages, WritesOneFilePerPageWithTheSameTagsAndRawData) {
  const SplitCase& c = GetParam();
  TempFolder folder;
  const fs::path input = folder.path() / "input.tif";
  const fs::path pages = folder.path() / "pages";
  fs::create_directory(pages);
  write_tiff(input, c.pages, c.setup, c.empty_strip, c.content, c.mode);

  // pages / "" ends in a slash, so the empty prefix gives "pages/" and names such as
  // "pages/00000.tif".
  ASSERT_EQ(split(input, (pages / "").string() + c.prefix), 0);

  const auto expected = page_names(c.prefix, c.pages);
  // The folder must hold only the page files: no temporaries and nothing more.
  ASSERT_EQ(names_in(pages), expected);
  for (int page = 0; page < c.pages; ++page) {
    expect_same_page(input, page, pages / expected[page], c.compare_pixels);
  }
}

// Each case becomes a test named after the case.
INSTANTIATE_TEST_SUITE_P(Kinds, SplitPages, testing::ValuesIn(split_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Damaged inputs and outputs that cannot be written

void small_fax(TIFF* tif, int page, int pages) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 64);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 40);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  set_fax_page(tif, page, pages);
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Reads four bytes as a little-endian number: bytes 08 00 00 00 give 8. The top byte is cast
  // first so shifting it by 24 cannot overflow an int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offset of the n-th directory of a little-endian classic TIFF.
std::size_t directory_offset(const std::vector<std::uint8_t>& b, int n) {
  // The header's bytes 4 to 7 hold the first directory's offset. A directory is a 2-byte entry
  // count, 12-byte entries, and then a 4-byte offset of the next directory: 15 entries put that
  // offset at at + 2 + 180.
  std::size_t at = get32(b, 4);
  for (int i = 0; i < n; ++i) at = get32(b, at + 2 + 12 * (b[at] | b[at + 1] << 8));
  return at;
}

// Offset of the inline value of `tag` in the n-th directory.
std::size_t tag_value_offset(const std::vector<std::uint8_t>& b, int n, std::uint16_t tag) {
  const std::size_t dir = directory_offset(b, n);
  const int count = b[dir] | b[dir + 1] << 8;
  for (int i = 0; i < count; ++i) {
    const std::size_t entry = dir + 2 + 12 * i;
    // entry + 8 is the entry's value field. It holds the value itself when it fits in 4 bytes and
    // an offset to it otherwise. If the tag is absent, the test aborts.
    if ((b[entry] | b[entry + 1] << 8) == tag) return entry + 8;
  }
  std::abort();
}

using Damage = void (*)(const fs::path& input);

void damage_page_1(const fs::path& input, void (*change)(std::vector<std::uint8_t>&)) {
  // Writes a 3-page fax and lets change edit its bytes before writing them back.
  write_tiff(input, 3, small_fax);
  auto bytes = read_bytes(input);
  change(bytes);
  write_bytes(input, bytes);
}

struct BadCase {
  const char* name;
  Damage make;  // writes the input (or leaves it missing)
  int result;
  // Pages expected to remain, page 0 upward, each equal to its input page.
  int pages_left;  // page files the split keeps
};

// Old-style JPEG keeps its tables outside the strips; libtiff gives no raw access to such
// pages, so they cannot be split.
void old_style_jpeg(TIFF* tif, int page, int pages) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_OJPEG);
}

void write_raw_pages(const fs::path& path, int pages, PageSetup setup) {
  // Writes the same 64 bytes of 0x5a as raw strip 0 of each page, with no encoding. The
  // compression setups can then name schemes that no encoder handles.
  TIFF* tif = TIFFOpen(path.c_str(), "wl");
  ASSERT_NE(tif, nullptr);
  std::vector<std::uint8_t> bytes(64, 0x5a);
  for (int page = 0; page < pages; ++page) {
    setup(tif, page, pages);
    ASSERT_EQ(TIFFWriteRawStrip(tif, 0, bytes.data(), 64), 64);
    ASSERT_TRUE(TIFFWriteDirectory(tif));
  }
  TIFFClose(tif);
}

void jpeg_with_tables(TIFF* tif, int, int) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 32);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
}

void palette_page(TIFF* tif, int, int) {
  static std::uint16_t red[256], green[256], blue[256];
  for (int i = 0; i < 256; ++i) {
    red[i] = static_cast<std::uint16_t>(i * 257);
    green[i] = static_cast<std::uint16_t>((i ^ 0x5a) * 257);
    blue[i] = static_cast<std::uint16_t>((255 - i) * 257);
  }
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
  TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
}

void lzw_gray_page(TIFF* tif, int, int) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
}

// A scheme number that no codec of libtiff's serves.
void unknown_compression(TIFF* tif, int, int) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, 34999);
}

// Writes two pages and cuts the file a few bytes into the second page's value of `tag`, which
// lies after that page's directory: the directory still reads, the tag's value does not.
void cut_in_second_page_tag(const fs::path& input, PageSetup setup, std::uint16_t tag) {
  write_tiff(input, 2, setup);
  auto bytes = read_bytes(input);
  // For a colour map or JPEG tables, the value field holds an offset to the data.
  const std::uint32_t value_at = get32(bytes, tag_value_offset(bytes, 1, tag));
  ASSERT_GT(value_at, directory_offset(bytes, 1));
  // The file keeps its directories but ends 6 bytes into page 1's tag data.
  bytes.resize(value_at + 6);
  write_bytes(input, bytes);
}

// Every damaged input fails with -1. pages_left counts the pages that were read whole before the
// damage.
const BadCase bad_cases[] = {
    {"missing_file", [](const fs::path&) {}, -1, 0},
    {"not_a_tiff",
     [](const fs::path& input) {
       write_bytes(input, {'h', 'e', 'l', 'l', 'o', '\n'});
     },
     -1, 0},
    {"header_only",
     [](const fs::path& input) {
       write_tiff(input, 3, small_fax);
       auto bytes = read_bytes(input);
       bytes.resize(8);
       write_bytes(input, bytes);
     },
     -1, 0},
    {"truncated_in_second_page",
     [](const fs::path& input) {
       write_tiff(input, 3, small_fax);
       auto bytes = read_bytes(input);
       // Ends the file 20 bytes before page 1's directory, so only page 0 can be read.
       bytes.resize(directory_offset(bytes, 1) - 20);
       write_bytes(input, bytes);
     },
     -1, 1},
    {"next_directory_beyond_end",
     [](const fs::path& input) {
       damage_page_1(input, [](std::vector<std::uint8_t>& b) {
         const std::size_t dir = directory_offset(b, 0);
         // Points directory 0's next-directory offset far past the end of the file.
         put32(b, dir + 2 + 12 * (b[dir] | b[dir + 1] << 8), 0x7ffffff0);
       });
     },
     -1, 1},
    {"second_directory_garbage",
     [](const fs::path& input) {
       damage_page_1(input, [](std::vector<std::uint8_t>& b) {
         const std::size_t dir = directory_offset(b, 1);
         // Keeps directory 1's entry count but zeroes all of its entries.
         std::fill_n(b.begin() + static_cast<long>(dir) + 2, 12 * (b[dir] | b[dir + 1] << 8), 0);
       });
     },
     -1, 1},
    {"strip_beyond_end",
     [](const fs::path& input) {
       damage_page_1(input, [](std::vector<std::uint8_t>& b) {
         // Moves page 1's strip far past the end of the file. The next case instead claims more
         // strip bytes than the file holds.
         put32(b, tag_value_offset(b, 1, TIFFTAG_STRIPOFFSETS), 0x7fffff00);
       });
     },
     -1, 1},
    {"strip_longer_than_file",
     [](const fs::path& input) {
       damage_page_1(input, [](std::vector<std::uint8_t>& b) {
         put32(b, tag_value_offset(b, 1, TIFFTAG_STRIPBYTECOUNTS), 0x7ffffff0);
       });
     },
     -1, 1},
    {"cut_in_second_page_jpeg_tables",
     [](const fs::path& input) {
       cut_in_second_page_tag(input, jpeg_with_tables, TIFFTAG_JPEGTABLES);
     },
     -1, 1},
    {"cut_in_second_page_colour_map",
     [](const fs::path& input) { cut_in_second_page_tag(input, palette_page, TIFFTAG_COLORMAP); },
     -1, 1},
    // Pages whose data no decoder turns into the page: nothing can show the copy is the page.
    {"second_page_data_not_lzw",
     [](const fs::path& input) {
       write_tiff(input, 2, lzw_gray_page);
       auto bytes = read_bytes(input);
       // Overwrites the first 16 bytes of page 1's LZW strip with 0xff, so the page no longer
       // decodes.
       const std::size_t strip = get32(bytes, tag_value_offset(bytes, 1, TIFFTAG_STRIPOFFSETS));
       std::fill_n(bytes.begin() + static_cast<long>(strip), 16, 0xff);
       write_bytes(input, bytes);
     },
     -1, 1},
    {"compression_libtiff_cannot_decode",
     [](const fs::path& input) { write_raw_pages(input, 2, unknown_compression); }, -1, 0},
    {"old_style_jpeg", [](const fs::path& input) { write_raw_pages(input, 2, old_style_jpeg); }, -1,
     0},
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class SplitBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(SplitBadInput, FailsQuietlyAndKeepsOnlyWholePages) {
  const BadCase& c = GetParam();
  TempFolder folder;
  const fs::path input = folder.path() / "input.tif";
  const fs::path pages = folder.path() / "pages";
  fs::create_directory(pages);
  c.make(input);

  // The splitter must print nothing, even for damaged input.
  testing::internal::CaptureStderr();
  const int result = split(input, (pages / "p_").string());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  EXPECT_EQ(result, c.result);
  // Every page before the damage is kept as a whole file, and nothing for the damaged page or the
  // pages after it.
  ASSERT_EQ(names_in(pages), page_names("p_", c.pages_left));
  for (int page = 0; page < c.pages_left; ++page) {
    expect_same_page(input, page, pages / page_names("p_", c.pages_left)[page], true);
  }
}

INSTANTIATE_TEST_SUITE_P(Damaged, SplitBadInput, testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Documents long enough to be split on worker threads, which take their pages in batches:
// the pages are named in page order, and the first page that fails ends the split there,
// whichever thread meets the failure. A file of a later page's name is left as it was.
constexpr int long_document_pages = 40;

struct LongCase {
  const char* name;
  void (*damage)(const fs::path& input, const fs::path& pages);
  int result;
  int pages_left;
};

// result and pages_left differ by where the failure is: page 25's strip keeps pages 0..24, and a
// broken pointer after page 33 keeps pages 0..33. A folder named like page 30 fails the output
// with -2 after 30 pages.
const LongCase long_cases[] = {
    {"whole", [](const fs::path&, const fs::path&) {}, 0, long_document_pages},
    {"strip_of_page_25_beyond_end",
     [](const fs::path& input, const fs::path&) {
       auto bytes = read_bytes(input);
       put32(bytes, tag_value_offset(bytes, 25, TIFFTAG_STRIPOFFSETS), 0x7fffff00);
       write_bytes(input, bytes);
     },
     -1, 25},
    {"directory_after_page_33_beyond_end",
     [](const fs::path& input, const fs::path&) {
       auto bytes = read_bytes(input);
       const std::size_t dir = directory_offset(bytes, 33);
       put32(bytes, dir + 2 + 12 * (bytes[dir] | bytes[dir + 1] << 8), 0x7ffffff0);
       write_bytes(input, bytes);
     },
     -1, 34},
    {"name_of_page_30_taken_by_a_folder",
     [](const fs::path&, const fs::path& pages) { fs::create_directory(pages / "p_00030.tif"); },
     -2, 30},
};

void PrintTo(const LongCase& c, std::ostream* out) { *out << c.name; }

class SplitLongDocument : public testing::TestWithParam<LongCase> {};

TEST_P(SplitLongDocument, NamesPagesInOrderUpToTheFirstThatFails) {
  const LongCase& c = GetParam();
  TempFolder folder;
  const fs::path input = folder.path() / "input.tif";
  const fs::path pages = folder.path() / "pages";
  fs::create_directory(pages);
  // Every case starts from a whole 40-page document; damage then changes it or the output folder.
  write_tiff(input, long_document_pages, small_fax);
  const std::vector<std::uint8_t> older{'o', 'l', 'd'};
  const fs::path last = pages / page_names("p_", long_document_pages).back();
  // In a failing case, a file already sits at the last page's name. The split stops before that
  // page, so the file must stay as it was.
  if (c.result != 0) write_bytes(last, older);
  c.damage(input, pages);

  EXPECT_EQ(split(input, (pages / "p_").string()), c.result);

  auto expected = page_names("p_", c.pages_left);
  // For -2, the folder at the first failing page's name, page_names(..)[pages_left], stays in the
  // listing.
  if (c.result == -2) expected.push_back(page_names("p_", c.pages_left + 1).back());
  // The last page's name sorts after every other name, so appending it keeps the list sorted.
  if (c.result != 0) expected.push_back(last.filename().string());
  EXPECT_EQ(names_in(pages), expected);
  if (c.result != 0) { EXPECT_EQ(read_bytes(last), older); }
  for (int page = 0; page < c.pages_left; ++page) {
    expect_same_page(input, page, pages / expected[page], false);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, SplitLongDocument, testing::ValuesIn(long_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs that are not regular files are refused at once; a named pipe with no writer must not
// block the split (run in a child that an alarm ends if it hangs).
TEST(SplitInputDeathTest, OnlyRegularFilesAreRead) {
  TempFolder folder;
  const fs::path pipe = folder.path() / "pipe.tif";
  // A named pipe with no writer: opening it for reading would block.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path pages = folder.path() / "pages";
  fs::create_directory(pages);
  const std::string prefix = (pages / "p_").string();
  const struct {
    const char* name;
    fs::path input;
  } inputs[] = {
      {"named pipe", pipe},
      {"device", "/dev/zero"},
      {"folder", folder.path()},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    // The split runs in a child process. If it hangs, alarm(10) ends the child by a signal, which
    // does not count as exit code 0. The child exits 0 only when the split returns -1.
    EXPECT_EXIT(
        {
          alarm(10);
          std::_Exit(split(input.input, prefix) == -1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // No page file may be created for any of the refused inputs.
    EXPECT_TRUE(fs::is_empty(pages));
  }
}

TEST(CopyTiffPage, CopiesTheCurrentPageIntoAnyFileOpenForWriting) {
  TempFolder folder;
  const fs::path input = folder.path() / "input.tif";
  const fs::path output = folder.path() / "copy.tif";
  write_tiff(input, 3, small_fax);
  TIFF* in = TIFFOpen(input.c_str(), "r");
  TIFF* out = TIFFOpen(output.c_str(), "w");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(TIFFSetDirectory(in, 1));

  // copy_tiff_page copies directory 1, the current page, and returns 1. Writing the directory is
  // left to the caller, and the result must equal the input's page 1.
  EXPECT_EQ(corvmain::copy_tiff_page(in, out), 1);
  EXPECT_TRUE(TIFFWriteDirectory(out));
  TIFFClose(out);
  TIFFClose(in);

  expect_same_page(input, 1, output, true);
}

class SplitOutput : public testing::Test {
 protected:
  void SetUp() override { write_tiff(input_, 3, small_fax); }

  TempFolder folder_;
  // Members start in the order they are declared, so folder_ already exists when input_ is built
  // from its path.
  fs::path input_ = folder_.path() / "input.tif";
};

TEST_F(SplitOutput, PrefixesThatCannotBeUsedAreRefusedBeforeAnythingIsWritten) {
  const std::string folder = folder_.path().string() + "/";
  const struct {
    const char* name;
    std::string prefix;
  } prefixes[] = {
      {"missing folder", folder + "absent/p_"},
      {"one character too long",
       folder + std::string(corvmain::page_name_buffer_size - 10 - folder.size(), 'a')},
      {"far too long", std::string(100000, 'a')},
  };
  for (const auto& p : prefixes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(split(input_, p.prefix), -2);
    // The folder must still hold only the input, so a refused prefix writes nothing.
    EXPECT_EQ(names_in(folder_.path()), std::vector<std::string>{"input.tif"});
  }
}

TEST_F(SplitOutput, ReplacesExistingPageFiles) {
  const fs::path first = folder_.path() / "p_00000.tif";
  // A stale three-byte file stands at page 0's name; the split must replace it with the page.
  write_bytes(first, {'o', 'l', 'd'});

  ASSERT_EQ(split(input_, (folder_.path() / "p_").string()), 0);

  expect_same_page(input_, 0, first, true);
  EXPECT_EQ(names_in(folder_.path()),
            (std::vector<std::string>{"input.tif", "p_00000.tif", "p_00001.tif", "p_00002.tif"}));
}

TEST_F(SplitOutput, APageNameTakenByAFolderStopsTheSplitThere) {
  // A folder takes page 1's name. The split fails with -2, page 0 stays, and the folder is left
  // empty and in place.
  fs::create_directory(folder_.path() / "p_00001.tif");

  EXPECT_EQ(split(input_, (folder_.path() / "p_").string()), -2);

  EXPECT_EQ(names_in(folder_.path()),
            (std::vector<std::string>{"input.tif", "p_00000.tif", "p_00001.tif"}));
  EXPECT_TRUE(fs::is_empty(folder_.path() / "p_00001.tif"));
  expect_same_page(input_, 0, folder_.path() / "p_00000.tif", true);
}

TEST_F(SplitOutput, MessagesGoToTheHookInsteadOfTheTerminal) {
  // The lambda has to be captureless to become a plain function pointer, so it collects into a
  // static vector that is cleared first.
  static std::vector<std::string> errors;
  errors.clear();
  corvmain::set_tiff_message_hook([](bool is_error, const char*, const char* text) {
    if (is_error) errors.emplace_back(text);
  });
  write_bytes(input_, {'n', 'o', 't', ' ', 'a', ' ', 't', 'i', 'f', 'f'});

  testing::internal::CaptureStderr();
  EXPECT_EQ(split(input_, (folder_.path() / "p_").string()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The hook is removed again so that later tests print through libtiff's usual path.
  corvmain::set_tiff_message_hook(nullptr);

  EXPECT_FALSE(errors.empty());
}

// A file-size limit makes the disk refuse the second page part way, as a full disk would.
void two_pages_of_different_sizes(TIFF* tif, int page, int pages) {
  // Page 0 is 16 * 16 = 256 bytes and fits under the 16 KiB limit. Page 1 is 256 * 256 = 65,536
  // bytes and does not.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page == 0 ? 16 : 256);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page == 0 ? 16 : 256);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tif, TIFFTAG_PAGENUMBER, page, pages);
}

int split_with_file_size_limit(const fs::path& input, const std::string& prefix, rlim_t bytes) {
  // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the
  // process. This runs only inside the death test's child, so the limit never reaches the test
  // program.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = bytes;
  limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  return split(input, prefix);
}

using SplitOutputDeathTest = SplitOutput;

TEST_F(SplitOutputDeathTest, APageTheDiskRefusesIsReportedAndLeavesNothingBehind) {
  write_tiff(input_, 2, two_pages_of_different_sizes);
  const fs::path pages = folder_.path() / "pages";
  fs::create_directory(pages);
  const std::string prefix = (pages / "p_").string();

  EXPECT_EXIT(std::_Exit(split_with_file_size_limit(input_, prefix, 16 * 1024) == -1 ? 0 : 1),
              testing::ExitedWithCode(0), "");

  // The refused page leaves no file behind; only page 0 remains, whole.
  EXPECT_EQ(names_in(pages), std::vector<std::string>{"p_00000.tif"});
  expect_same_page(input_, 0, pages / "p_00000.tif", false);
}


// The largest single allocation made while a hook is installed (AddressSanitizer builds only).
#if defined(__SANITIZE_ADDRESS__)
std::size_t largest_allocation = 0;
void note_allocation(const volatile void*, std::size_t size) {
  // Keeps the largest size asked for in one allocation. Frees are ignored.
  largest_allocation = std::max(largest_allocation, size);
}
void ignore_free(const volatile void*) {}
#endif

// A page may claim any width: the check that a copied page reads back compares a bounded part
// of its first rows, so a page whose rows decode to many megabytes (a codec expanding a few
// bytes of input) costs no more memory than an ordinary one, and still reads back.
TEST(SplitWidePage, TheReadBackCheckDecodesABoundedPart) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are watched through AddressSanitizer's hooks";
#else
  TempFolder folder;
  const fs::path input = folder.path() / "wide.tif";
  {
    TIFF* tif = TIFFOpen(input.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    // 600,000 pixels * 16 rows makes 9,600,000 bytes in one strip. PackBits stores the zero bytes
    // in a small space.
    const std::uint32_t width = 600000;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    std::vector<std::uint8_t> rows(std::size_t{width} * 16, 0);
    // One nonzero byte keeps the strip from being all zeros.
    rows[12345] = 7;
    ASSERT_GT(TIFFWriteEncodedStrip(tif, 0, rows.data(), static_cast<tmsize_t>(rows.size())), 0);
    ASSERT_TRUE(TIFFWriteDirectory(tif));
    TIFFClose(tif);
  }
  const std::string prefix = (folder.path() / "p_").string();
  largest_allocation = 0;
  // The hooks are on only during the split, so the test's own 9.6 MB buffer above is not counted.
  __sanitizer_install_malloc_and_free_hooks(note_allocation, ignore_free);
  const int result = split(input, prefix);
  __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);

  EXPECT_EQ(result, 0);
  // 4 << 20 is 4,194,304 bytes.
  EXPECT_LT(largest_allocation, std::size_t{4} << 20);  // 9.6 MB twice without the bound
  expect_same_page(input, 0, folder.path() / "p_00000.tif", false);
#endif
}

}  // namespace

namespace {

// Inputs the fuzzer found (regression-* in the fuzz corpus): each is split like any file and
// must end with one of the splitter's results without asking for gigabytes.
TEST(SplitFuzzRegressions, EndWithAResultWithinOrdinaryMemory) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are watched through AddressSanitizer's hooks";
#else
  int seen = 0;
  // Only files whose names begin with "regression-" are split; the rest of the corpus is skipped.
  for (const auto& entry : fs::directory_iterator(CORVMAIN_SPLIT_CORPUS)) {
    if (entry.path().filename().string().rfind("regression-", 0) != 0) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++seen;
    TempFolder folder;
    largest_allocation = 0;
    __sanitizer_install_malloc_and_free_hooks(note_allocation, ignore_free);
    const int result = split(entry.path(), (folder.path() / "p_").string());
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    // Each must end with success or an input failure.
    EXPECT_TRUE(result == 0 || result == -1) << result;
    // The splitter's own buffers stay small; libtiff's fax decoder sets up its run arrays for
    // the width a page declares (420 MB for one of these), which the read-back check cannot
    // avoid without refusing the page. The faults found asked for 3.7 GB and more.
    EXPECT_LT(largest_allocation, std::size_t{1} << 30);
  }
  // At least four inputs must be found, so an empty or misplaced corpus cannot pass unnoticed.
  EXPECT_GE(seen, 4);
#endif
}

}  // namespace
