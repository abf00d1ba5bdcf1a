// Reading pages of every format: pixels, pixel format, resolution; and every way a read fails.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "image_checks.h"
#include "imaging/image.h"
#include "test_pages.h"

namespace {

using imaging::Format;
using imaging::Image;
using imaging::PixelFormat;
using imaging::Rgba;
using namespace testpages;

// Alphas are 255, 255, 0, 128 and 255: index 2 is fully clear and index 3 half clear. PNG keeps
// these alphas, while the TIFF and BMP cases expect every entry opaque.
const std::vector<Rgba> kFivePalette = {{200, 0, 0, 255}, {0, 150, 0, 255}, {0, 0, 90, 0},
                                        {30, 30, 30, 128}, {250, 250, 10, 255}};

// Expected colours per pixel, built from the shared pattern functions; a grey level g becomes
// (g,g,g,255).
Rgba grey_as_rgba(int x, int y) {
  std::uint8_t g = grey_pattern(x, y);
  return Rgba{g, g, g, 255};
}
Rgba bilevel_as_rgba(int x, int y) { return black_pattern(x, y) ? imaging::kBlack : imaging::kWhite; }
Rgba five_palette(int x, int y) { return kFivePalette[index_pattern(x, y, 5)]; }
Rgba rgba_pattern(int x, int y) {
  Rgba c = colour_pattern(x, y);
  // Alpha varies with position: pixel (3,4) gets (39 + 4) % 256 = 43.
  c.alpha = static_cast<std::uint8_t>((x * 13 + y) % 256);
  return c;
}

// dpi 0 means no resolution is expected; lossy cases are compared by mean difference instead of
// pixel by pixel.
struct LoadCase {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;
  Format format;
  PixelFormat pixel_format;
  int width, height;
  double dpi;
  Rgba (*expected)(int, int);
  bool lossy;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

// 45 is a multiple of neither 8 nor 4, so packed bilevel rows end part-way through a byte.
const int W = 45, H = 30;

std::vector<LoadCase> load_cases() {
  return {
      {"jpeg_colour", "a.jpg", [](auto& p) { write_jpeg(p, W, H, false, 90, 300); }, Format::Jpeg, PixelFormat::Rgb, W, H, 300,
       colour_pattern, true},
      {"jpeg_grey", "a.jpg", [](auto& p) { write_jpeg(p, W, H, true, 90, 0); }, Format::Jpeg, PixelFormat::Grey, W, H, 0,
       grey_as_rgba, true},
      {"png_alpha", "a.png", [](auto& p) { write_png_rgba(p, W, H); }, Format::Png, PixelFormat::Rgba, W, H, 0, rgba_pattern,
       false},
      {"png_palette", "a.png", [](auto& p) { write_png_palette(p, W, H, kFivePalette); }, Format::Png, PixelFormat::Palette,
       W, H, 0, five_palette, false},
      {"png_grey", "a.png", [](auto& p) { write_png_grey(p, W, H); }, Format::Png, PixelFormat::Grey, W, H, 0, grey_as_rgba,
       false},
      {"tiff_g4_200dpi", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}}); }, Format::Tiff,
       PixelFormat::Bilevel, W, H, 200, bilevel_as_rgba, false},
      {"tiff_lzw_three_pages", "a.tif",
       [](auto& p) {
         // Three pages in one file; only the image Image::load returns is checked, against 150 dpi
         // and the colour pattern.
         write_tiff(p, {{W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 0},
                        {W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 7},
                        {W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 9}});
       },
       Format::Tiff, PixelFormat::Rgb, W, H, 150, colour_pattern, false},
      {"tiff_palette", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW, 0, 0, kFivePalette}}); },
       Format::Tiff, PixelFormat::Palette, W, H, 0,
       [](int x, int y) {
         Rgba c = five_palette(x, y);
         c.alpha = 255;  // TIFF colour maps carry no transparency
         return c;
       },
       false},
      {"tiff_grey", "a.tif", [](auto& p) { write_tiff(p, {{W, H, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE}}); },
       Format::Tiff, PixelFormat::Grey, W, H, 0, grey_as_rgba, false},
      {"jp2", "a.jp2", [](auto& p) { write_jpeg2000(p, W, H, true); }, Format::Jp2, PixelFormat::Rgb, W, H, 0, colour_pattern,
       false},
      {"j2k", "a.j2k", [](auto& p) { write_jpeg2000(p, W, H, false); }, Format::J2k, PixelFormat::Rgb, W, H, 0,
       colour_pattern, false},
      {"bmp24", "a.bmp", [](auto& p) { write_bmp24(p, W, H, 96); }, Format::Bmp, PixelFormat::Rgb, W, H, 96, colour_pattern,
       false},
      {"bmp8", "a.bmp", [](auto& p) { write_bmp8(p, W, H, kFivePalette); }, Format::Bmp, PixelFormat::Palette, W, H, 0,
       [](int x, int y) {
         Rgba c = five_palette(x, y);
         // BMP palette pages are expected opaque, whatever alpha the entry has.
         c.alpha = 255;
         return c;
       },
       false},
      {"bmp1", "a.bmp", [](auto& p) { write_bmp1(p, W, H); }, Format::Bmp, PixelFormat::Bilevel, W, H, 0, bilevel_as_rgba,
       false},
  };
}

class LoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, ReadsPixelsFormatAndResolution) {
  const LoadCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.file(c.file);
  c.write(path);
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded) << loaded.error;
  const Image& image = loaded.image;
  ASSERT_TRUE(image.is_valid());
  EXPECT_EQ(image.source_format(), c.format);
  EXPECT_EQ(image.pixel_format(), c.pixel_format);
  // The image's bit depth must agree with the library's depth for the expected pixel format.
  EXPECT_EQ(image.bits_per_pixel(), imaging::bits_per_pixel(c.pixel_format));
  EXPECT_EQ(image.width(), c.width);
  EXPECT_EQ(image.height(), c.height);
  // Resolution must match within 0.05 dpi on both axes; a dpi 0 case expects both to read 0 and
  // has_resolution to be false.
  EXPECT_NEAR(image.x_dpi(), c.dpi, 0.05);
  EXPECT_NEAR(image.y_dpi(), c.dpi, 0.05);
  EXPECT_EQ(image.has_resolution(), c.dpi > 0);
  // Only the JPEG cases are lossy: a mean difference under 12 per channel passes, and the exact
  // comparison is skipped.
  if (c.lossy) {
    EXPECT_LT(mean_difference(image, c.expected), 12.0);
    return;
  }
  // Lossless cases must match exactly at every pixel, stopping at the first mismatch with both
  // colours printed.
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      ASSERT_EQ(image.pixel_color(x, y), c.expected(x, y))
          << "at " << x << "," << y << ": " << describe(image.pixel_color(x, y)) << " instead of "
          << describe(c.expected(x, y));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadTest, testing::ValuesIn(load_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- failures ---------------------------------------------------------------------------

std::string truncated(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

struct BadCase {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;  // nothing written: the file is missing
  const char* says;                               // a piece of the expected error text
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<BadCase> bad_cases() {
  // Builds a writer that makes a valid file, reads all its bytes back, passes them through change
  // and writes the result over the same path.
  auto damage = [](std::function<void(const std::string&)> write, std::function<std::string(std::string)> change) {
    return [write, change](const std::string& path) {
      write(path);
      write_bytes(path, change(read_bytes(path)));
    };
  };
  auto garbage_after = [](std::size_t keep) {
    return [keep](std::string b) {
      // Keeps the first keep bytes and overwrites each later byte with a position-dependent value,
      // so the file keeps its length.
      for (std::size_t i = keep; i < b.size(); ++i) b[i] = static_cast<char>(0xA5 ^ (i * 31));
      return b;
    };
  };
  auto jpeg = [](auto& p) { write_jpeg(p, 64, 64, false, 90, 0); };
  auto png = [](auto& p) { write_png_rgb(p, 64, 64, 0); };
  auto g4 = [](auto& p) { write_tiff(p, {{64, 64, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}}); };
  auto lzw = [](auto& p) { write_tiff(p, {{64, 64, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW}}); };
  auto rgb16 = [](auto& p) { write_tiff(p, {{64, 64, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW}}); };
  auto jp2 = [](auto& p) { write_jpeg2000(p, 64, 64, true); };
  auto j2k = [](auto& p) { write_jpeg2000(p, 64, 64, false); };
  auto bmp = [](auto& p) { write_bmp24(p, 64, 64, 0); };
  // Each case pairs a damaged or absent file with a fragment its error text must contain. The
  // end-marker case keeps half the file, appends two bytes, and must still be reported as a
  // premature end.
  return {
      {"jpeg_cut_short", "a.jpg", damage(jpeg, truncated), "JPEG"},
      {"jpeg_garbage", "a.jpg", damage(jpeg, garbage_after(4)), "JPEG"},
      {"jpeg_data_cut_before_its_end_marker", "a.jpg",
       damage(jpeg, [](std::string b) { return b.substr(0, b.size() / 2) + "\xff\xd9"; }),
       "premature end of data segment"},
      {"png_cut_short", "a.png", damage(png, truncated), "PNG"},
      {"png_garbage", "a.png", damage(png, garbage_after(12)), "PNG"},
      {"tiff_g4_cut_short", "a.tif", damage(g4, [](std::string b) { return b.substr(0, 40); }), "TIFF"},
      {"tiff_g4_damaged_codes", "a.tif",
       damage(g4, [](std::string b) {
         // Zeroes bytes 28 to 99, stopping early if the file is shorter.
         for (std::size_t i = 28; i < 100 && i < b.size(); ++i) b[i] = '\0';
         return b;
       }), "Premature"},
      {"tiff_lzw_garbage", "a.tif", damage(lzw, garbage_after(4)), "TIFF"},
      {"tiff_lzw_cut_short", "a.tif", damage(lzw, truncated), "TIFF"},
      // Decoded by libtiff's RGBA reader, which must stop at the strip it cannot decode.
      {"tiff_rgb16_damaged_strip", "a.tif",
       damage(rgb16, [](std::string b) {
         // Replaces the bytes from a third to half of the file length, leaving the first third as
         // written.
         for (std::size_t i = b.size() / 3; i < b.size() / 2; ++i) b[i] = static_cast<char>(0xff ^ i);
         return b;
       }), "TIFF"},
      {"jp2_cut_short", "a.jp2", damage(jp2, truncated), "JPEG 2000"},
      {"j2k_garbage", "a.j2k", damage(j2k, garbage_after(60)), "JPEG 2000"},
      {"bmp_cut_short", "a.bmp", damage(bmp, truncated), "BMP"},
      {"bmp_bad_header", "a.bmp", damage(bmp, [](std::string b) { b[14] = 77; return b; }), "BMP"},
      {"missing_file", "missing.jpg", nullptr, "No such file"},
      {"empty_file", "empty.jpg", [](auto& p) { write_bytes(p, ""); }, "empty"},
      {"not_an_image", "notes.jpg", [](auto& p) { write_bytes(p, "Dear Sir, please find enclosed"); }, "not a JPEG"},
  };
}

class BadFileTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadFileTest, GivesAnErrorTextAndNoImage) {
  const BadCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.file(c.file);
  // The missing-file case has no writer, so the path is never created.
  if (c.write) c.write(path);
  imaging::LoadResult loaded = Image::load(path);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(loaded.image.is_valid());
  // The error must name the file's path as well as contain the case's fragment.
  EXPECT_NE(loaded.error.find(path), std::string::npos) << loaded.error;
  EXPECT_NE(loaded.error.find(c.says), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(Failures, BadFileTest, testing::ValuesIn(bad_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadFolder, AFolderIsNotAPage) {
  TempFolder folder;
  // Only a non-empty error is required, with no particular wording.
  imaging::LoadResult loaded = Image::load(folder.file(""));
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(loaded.error.empty());
}

// --- the pixel limit: refused from the header, before the pixels are allocated --------

void put_be32(std::string& s, std::size_t at, std::uint32_t v) {
  // Most significant byte first: 30000 is 0x00007530, stored as 00 75 30 preceded by a zero byte.
  s[at] = static_cast<char>(v >> 24), s[at + 1] = static_cast<char>(v >> 16);
  s[at + 2] = static_cast<char>(v >> 8), s[at + 3] = static_cast<char>(v);
}

std::string png_chunk(const std::string& type, const std::string& data) {
  std::string chunk(4, '\0');
  // The length counts the data only, while the CRC covers type and data; an empty chunk is 12
  // bytes.
  put_be32(chunk, 0, static_cast<std::uint32_t>(data.size()));
  std::string body = type + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  std::string crc_bytes(4, '\0');
  put_be32(crc_bytes, 0, static_cast<std::uint32_t>(crc));
  return chunk + body + crc_bytes;
}

// 30000 x 30000 is 900 million pixels, while 60000 x 10 is only 600,000, so that case must be
// refused for its width alone.
void write_huge_png(const std::string& path, std::uint32_t w, std::uint32_t h) {
  std::string ihdr(13, '\0');
  put_be32(ihdr, 0, w);
  put_be32(ihdr, 4, h);
  // The other IHDR bytes stay zero and the IDAT is empty, so the test passes only if the size is
  // refused with the megapixels message.
  ihdr[8] = 8, ihdr[9] = 2;  // 8-bit RGB
  write_bytes(path, std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", "") +
                        png_chunk("IEND", ""));
}

void write_huge_jpeg(const std::string& path) {
  write_jpeg(path, 16, 16, false, 90, 0);
  std::string b = read_bytes(path);
  // The four bytes after the marker's offset plus 4 become 30000 for height and width, while the
  // 16 x 16 data stays.
  std::size_t sof = b.find("\xFF\xC0");
  b[sof + 5] = static_cast<char>(30000 >> 8), b[sof + 6] = static_cast<char>(30000 & 0xFF);  // height
  b[sof + 7] = static_cast<char>(30000 >> 8), b[sof + 8] = static_cast<char>(30000 & 0xFF);  // width
  write_bytes(path, b);
}

void write_huge_tiff(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  // 20000 x 20000 one-bit pixels, 400 million, declared in one strip that holds only 16 zero
  // bytes.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 20000);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20000);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 20000);
  char data[16] = {};
  TIFFWriteRawStrip(tif, 0, data, sizeof data);
  TIFFClose(tif);
}

void write_huge_bmp(const std::string& path) {
  write_bmp24(path, 4, 4, 0);
  std::string b = read_bytes(path);
  auto put_le32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  // 30000 goes little-endian into two header fields, while only 4 x 4 pixels of data follow.
  put_le32(18, 30000);
  put_le32(22, 30000);
  write_bytes(path, b);
}

void write_huge_j2k(const std::string& path) {
  write_jpeg2000(path, 16, 16, false);
  std::string b = read_bytes(path);
  // SIZ follows SOC: image and tile size.
  for (std::size_t at : {8u, 12u, 24u, 28u}) put_be32(b, at, 30000);
  write_bytes(path, b);
}

struct HugeCase {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;
  friend void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }
};

class PixelLimitTest : public testing::TestWithParam<HugeCase> {};

TEST_P(PixelLimitTest, RefusesAPageAboveTheLimit) {
  TempFolder folder;
  const std::string path = folder.file(GetParam().file);
  // Each writer produces a file whose sizes exceed the limit; the load must fail and mention
  // megapixels.
  GetParam().write(path);
  imaging::LoadResult loaded = Image::load(path);
  EXPECT_FALSE(loaded);
  EXPECT_NE(loaded.error.find("megapixels"), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PixelLimitTest,
    testing::Values(HugeCase{"png_square", "a.png", [](auto& p) { write_huge_png(p, 30000, 30000); }},
                    HugeCase{"png_too_wide", "a.png", [](auto& p) { write_huge_png(p, 60000, 10); }},
                    HugeCase{"jpeg", "a.jpg", write_huge_jpeg}, HugeCase{"tiff_g4", "a.tif", write_huge_tiff},
                    HugeCase{"bmp", "a.bmp", write_huge_bmp}, HugeCase{"j2k", "a.j2k", write_huge_j2k}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelLimit, APageJustUnderTheLimitStillOpens) {
  TempFolder folder;
  const std::string path = folder.file("long.png");
  write_png_grey(path, 1, imaging::kMaxPageSide);
  // The second load in the message runs only when the expectation fails.
  EXPECT_TRUE(Image::load(path)) << Image::load(path).error;
}

}  // namespace

namespace {

TEST(BmpRunLength, Rle8RowsAreDecodedBottomUp) {
  TempFolder folder;
  // The immediately called lambda writes a plain 4 x 2 palette BMP and yields its path, so the
  // header can be reused.
  std::string b = read_bytes([&] {
    write_bmp8(folder.file("plain.bmp"), 4, 2, {{0, 0, 0, 255}, {250, 10, 10, 255}});
    return folder.file("plain.bmp");
  }());
  // Same header, pixels replaced by runs: bottom row four of index 1, top row 0 1 0 1.
  const std::string runs("\x04\x01\x00\x00\x00\x04\x00\x01\x00\x01\x00\x00\x00\x01", 14);
  // 62 bytes: the 14-byte file header, the 40-byte info header and two 4-byte palette entries,
  // without the pixel data.
  std::string header = b.substr(0, 14 + 40 + 8);
  header[30] = 1;  // compression RLE8
  write_bytes(folder.file("rle.bmp"), header + runs);
  imaging::LoadResult loaded = Image::load(folder.file("rle.bmp"));
  ASSERT_TRUE(loaded) << loaded.error;
  const Rgba red{250, 10, 10, 255}, black{0, 0, 0, 255};
  // pixel_color counts rows from the top, so row 1 is the bottom row, given first in the file.
  EXPECT_EQ(loaded.image.pixel_color(0, 1), red);
  EXPECT_EQ(loaded.image.pixel_color(3, 1), red);
  EXPECT_EQ(loaded.image.pixel_color(0, 0), black);
  EXPECT_EQ(loaded.image.pixel_color(1, 0), red);
  EXPECT_EQ(loaded.image.pixel_color(2, 0), black);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's runtime calls these hooks on every allocation and free.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
namespace {
// Largest single request seen since the last reset; frees are not tracked.
std::size_t largest_allocation = 0;
void note_allocation(const volatile void*, std::size_t size) {
  largest_allocation = std::max(largest_allocation, size);
}
void ignore_free(const volatile void*) {}
}  // namespace
#endif

// Inputs the fuzzers found (regression-* in a reader's fuzz corpus): each loads or fails with an
// error text, without asking for more than the largest page needs.
TEST(FuzzRegressions, LoadOrFailWithinTheLargestPagesMemory) {
#if !defined(__SANITIZE_ADDRESS__)
  // Without AddressSanitizer there are no hooks to watch allocations.
  GTEST_SKIP() << "allocations are watched through AddressSanitizer's hooks";
#else
  int seen = 0;
  for (const auto& folder : std::filesystem::directory_iterator(CORV_IMAGING_FUZZ_CORPUS)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      // Only files whose names start with regression- are loaded, from each subfolder of the
      // corpus folder.
      if (entry.path().filename().string().rfind("regression-", 0) != 0) continue;
      SCOPED_TRACE(entry.path().string());
      ++seen;
      largest_allocation = 0;
      // The hooks are installed only around the load, so the test's own allocations are not
      // counted.
      __sanitizer_install_malloc_and_free_hooks(note_allocation, ignore_free);
      imaging::LoadResult loaded = Image::load(entry.path().string());
      __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
      // A failed load must still explain itself with an error text.
      EXPECT_TRUE(loaded || !loaded.error.empty());
      // 2 << 30 is 2,147,483,648 bytes, the most any single allocation may ask for.
      EXPECT_LE(largest_allocation, std::size_t{2} << 30);
    }
  }
  // At least three inputs must be found, so an empty or misplaced corpus does not pass silently.
  EXPECT_GE(seen, 3);
#endif
}
