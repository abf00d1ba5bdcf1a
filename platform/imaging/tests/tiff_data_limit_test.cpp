// TIFF pages that claim more pixels than their coded data can hold are refused from their tags,
// before anything is decoded; blank pages, the most compressed a real scan or fax gets, open in
// every coding.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "imaging/image.h"
#include "test_pages.h"
#include "tiff_pages.h"

namespace {

using imaging::Image;
using namespace testpages;

struct BlankPage {
  const char* name;
  int width, height, bits, samples;
  std::uint16_t photometric, compression;
  friend void PrintTo(const BlankPage& c, std::ostream* os) { *os << c.name; }
};

// A page of white in one strip, coded as it says, with no resolution.
void write_blank(const std::string& path, const BlankPage& p) {
  const std::uint8_t white = p.photometric == PHOTOMETRIC_MINISWHITE ? 0 : 0xFF;
  const std::size_t row_bytes = (static_cast<std::size_t>(p.width) * p.bits * p.samples + 7) / 8;
  test_pages::write_tiff_pages(path, {{.width = p.width,
                                       .height = p.height,
                                       .bits = p.bits,
                                       .samples = p.samples,
                                       .photometric = p.photometric,
                                       .compression = p.compression,
                                       .xres = 0,
                                       .yres = 0,
                                       .fill_row = [white, row_bytes](int, std::uint8_t* row) {
                                         std::fill_n(row, row_bytes, white);
                                       }}});
}

class BlankPageTest : public testing::TestWithParam<BlankPage> {};

TEST_P(BlankPageTest, OpensInEveryCoding) {
  TempFolder folder;
  const std::string path = folder.file("blank.tif");
  write_blank(path, GetParam());
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.image.pixel_color(GetParam().width / 2, GetParam().height - 1), imaging::kWhite);
}

// Larger than the size below which no page is refused, so that each is held to its coding.
INSTANTIATE_TEST_SUITE_P(
    Codings, BlankPageTest,
    testing::Values(BlankPage{"g4_14000_square", 14000, 14000, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4},
                    BlankPage{"g3_14000_square", 14000, 14000, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3},
                    BlankPage{"deflate_a4_300dpi_rgb", 2480, 3508, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE},
                    BlankPage{"lzw_a4_300dpi_rgb", 2480, 3508, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW},
                    BlankPage{"packbits_a4_300dpi_rgb", 2480, 3508, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS},
                    BlankPage{"jpeg_a4_300dpi_rgb", 2480, 3508, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_JPEG},
                    BlankPage{"deflate_a4_300dpi_grey16", 2480, 3508, 16, 1, PHOTOMETRIC_MINISBLACK,
                              COMPRESSION_ADOBE_DEFLATE}),
    [](const auto& info) { return std::string(info.param.name); });

// One strip of a few bytes whose tags then claim a page of `width` x `height`.
void write_claim(const std::string& path, int width, int height, int bits, int samples, std::uint16_t compression,
                 std::uint64_t claimed_bytes = 0) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
  char data[64] = {};
  TIFFWriteRawStrip(tif, 0, data, sizeof data);
  TIFFClose(tif);
  if (claimed_bytes == 0) return;
  // The strip's count in the (little-endian) directory, set to claim more than the file holds.
  std::string b = read_bytes(path);
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8); };
  std::size_t ifd = 0;
  for (int i = 3; i >= 0; --i) ifd = ifd << 8 | static_cast<unsigned char>(b[4 + i]);
  for (unsigned e = 0; e < u16(ifd); ++e) {
    const std::size_t entry = ifd + 2 + 12 * e;
    if (u16(entry) != TIFFTAG_STRIPBYTECOUNTS) continue;
    for (int i = 0; i < 4; ++i) b[entry + 8 + i] = static_cast<char>(claimed_bytes >> (8 * i));
  }
  write_bytes(path, b);
}

struct ClaimCase {
  const char* name;
  std::function<void(const std::string&)> write;
  friend void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }
};

class ClaimTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimTest, IsRefusedBeforeAnythingIsDecoded) {
  TempFolder folder;
  const std::string path = folder.file("claim.tif");
  GetParam().write(path);
  imaging::LoadResult loaded = Image::load(path);
  EXPECT_FALSE(loaded);
  EXPECT_NE(loaded.error.find(path), std::string::npos) << loaded.error;
  EXPECT_NE(loaded.error.find("far more than its"), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ClaimTest,
    testing::Values(
        // 202 bytes: 1282 x 31500 pixels of nine 16-bit samples, 727 MB (the reader took 9 s
        // and 863 MB to find the strip empty).
        ClaimCase{"nine_16_bit_samples_in_202_bytes",
                  [](const std::string& p) {
                    std::filesystem::copy_file(std::string(CORV_IMAGING_FUZZ_CORPUS) +
                                                   "/image_tiff_fuzz/regression-nine-16-bit-samples-in-202-bytes",
                                               p);
                  }},
        ClaimCase{"g4_8000_by_20000_in_64_bytes",
                  [](const std::string& p) { write_claim(p, 8000, 20000, 1, 1, COMPRESSION_CCITTFAX4); }},
        ClaimCase{"lzw_rgb_4000_square_in_64_bytes",
                  [](const std::string& p) { write_claim(p, 4000, 4000, 8, 3, COMPRESSION_LZW); }},
        // The strip's count claims all the pixels, the file holds 64 bytes of them.
        ClaimCase{"uncompressed_rgb_4000_square_past_the_end",
                  [](const std::string& p) { write_claim(p, 4000, 4000, 8, 3, COMPRESSION_NONE, 48'000'000); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
