// Whitening the selection in every pixel format, checked pixel by pixel inside and outside.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <functional>

#include "image_checks.h"
#include "imaging/image.h"
#include "test_pages.h"

namespace {

using imaging::Image;
using imaging::PixelFormat;
using imaging::PixelRect;
using imaging::Rgba;
using namespace testpages;

// Red rises from 0 to 255 as blue falls from 255 to 0 and green stays 0, so none of the 256
// entries is white and the palette is full; its case expects an Rgb image with all 256 entries
// dropped.
std::vector<Rgba> ramp_without_white() {
  std::vector<Rgba> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(Rgba{static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i), 255});
  return palette;
}

// One format under test: how to write the page, the format it must load as, the format whitening
// must leave, and the change in palette size, which is negative when the palette goes.
struct WhitenCase {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;
  PixelFormat before;
  PixelFormat after;
  int palette_growth;  // entries added to the palette
  friend void PrintTo(const WhitenCase& c, std::ostream* os) { *os << c.name; }
};

// Every page is 45 x 30, so the off-page rectangle below is clipped at x 44 and y 29. kNoWhite
// includes entries with alpha 0 and 128; kWithWhite already holds white at index 1, so it needs no
// new entry.
const int W = 45, H = 30;
const std::vector<Rgba> kNoWhite = {{200, 0, 0, 255}, {0, 150, 0, 255}, {0, 0, 90, 0}, {30, 30, 30, 128}};
const std::vector<Rgba> kWithWhite = {{200, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 90, 255}};

std::vector<WhitenCase> whiten_cases() {
  return {
      {"bilevel_min_is_white", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}}); },
       PixelFormat::Bilevel, PixelFormat::Bilevel, 0},
      {"bilevel_min_is_black", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE}}); }, PixelFormat::Bilevel,
       PixelFormat::Bilevel, 0},
      {"bilevel_palette_without_white", "a.tif",
       [](auto& p) {
         // The zeros after the compression are dpi and seed; the two-colour palette lacks white,
         // so whitening leaves a palette page with one entry more.
         write_tiff(p, {{W, H, 1, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW, 0, 0, {{200, 0, 0, 255}, {0, 0, 200, 255}}}});
       },
       PixelFormat::Bilevel, PixelFormat::Palette, 1},
      {"palette_with_room", "a.png", [](auto& p) { write_png_palette(p, W, H, kNoWhite); }, PixelFormat::Palette,
       PixelFormat::Palette, 1},
      {"palette_with_white", "a.bmp", [](auto& p) { write_bmp8(p, W, H, kWithWhite); }, PixelFormat::Palette,
       PixelFormat::Palette, 0},
      {"palette_full_without_white", "a.png", [](auto& p) { write_png_palette(p, W, H, ramp_without_white()); },
       PixelFormat::Palette, PixelFormat::Rgb, -256},
      {"palette_full_with_unused_entries", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW, 0, 0, kNoWhite}}); },
       PixelFormat::Palette, PixelFormat::Palette, 0},
      {"grey", "a.png", [](auto& p) { write_png_grey(p, W, H); }, PixelFormat::Grey, PixelFormat::Grey, 0},
      {"grey_jpeg", "a.jpg", [](auto& p) { write_jpeg(p, W, H, true, 90, 0); }, PixelFormat::Grey, PixelFormat::Grey, 0},
      {"rgb", "a.png", [](auto& p) { write_png_rgb(p, W, H, 0); }, PixelFormat::Rgb, PixelFormat::Rgb, 0},
      {"rgba", "a.png", [](auto& p) { write_png_rgba(p, W, H); }, PixelFormat::Rgba, PixelFormat::Rgba, 0},
  };
}

// Crosses byte edges of a bilevel row, runs off the page, and a single pixel.
const std::vector<std::array<int, 4>> kRectangles = {{3, 2, 12, 9}, {60, 40, 38, 25}, {20, 5, 20, 5}};

// min and max let corners come in either order, and both ends count; no clipping is needed, since
// only pixels on the page are asked about.
bool inside(int x, int y) {
  for (const auto& r : kRectangles) {
    if (x >= std::min(r[0], r[2]) && x <= std::max(r[0], r[2]) && y >= std::min(r[1], r[3]) &&
        y <= std::max(r[1], r[3])) {
      return true;
    }
  }
  return false;
}

class WhitenTest : public testing::TestWithParam<WhitenCase> {};

TEST_P(WhitenTest, WhitensOnlyTheSelectedPixels) {
  const WhitenCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.file(c.file);
  c.write(path);
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded) << loaded.error;
  Image& image = loaded.image;
  ASSERT_EQ(image.pixel_format(), c.before);
  const std::vector<Rgba> before = all_pixels(image);
  const std::vector<Rgba> palette_before(image.palette().begin(), image.palette().end());

  image.clear_selection();
  for (const auto& r : kRectangles) image.select_rectangle(r[0], r[1], r[2], r[3]);
  image.whiten_selection();

  EXPECT_EQ(image.pixel_format(), c.after);
  EXPECT_EQ(static_cast<int>(image.palette().size()), static_cast<int>(palette_before.size()) + c.palette_growth);
  // Compares index by index over the old size only, so entries that whitening appended are not
  // looked at here.
  if (c.after == c.before) {
    // At most one entry, one that no pixel used, may have become the white.
    int changed = 0;
    for (std::size_t i = 0; i < palette_before.size(); ++i) {
      if (image.palette()[i] != palette_before[i]) {
        ++changed;
        EXPECT_EQ(image.palette()[i], imaging::kWhite) << i;
      }
    }
    EXPECT_LE(changed, 1);
  }
  int whitened = 0;
  // ASSERT stops at the first wrong pixel instead of reporting every one; outside pixels are
  // compared with the snapshot indexed y * W + x.
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const Rgba now = image.pixel_color(x, y);
      if (inside(x, y)) {
        ASSERT_EQ(now, imaging::kWhite) << "inside at " << x << "," << y << ": " << describe(now);
        ++whitened;
      } else {
        ASSERT_EQ(now, before[static_cast<std::size_t>(y) * W + x]) << "outside at " << x << "," << y;
      }
    }
  }
  // 116 pixels: 3..12 by 2..9 gives 10 x 8; 38..60 by 25..40, clipped to 38..44 by 25..29, gives 7
  // x 5; and the one pixel at 20,5. No two rectangles overlap, so nothing counts twice.
  EXPECT_EQ(whitened, 10 * 8 + 7 * 5 + 1);
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, WhitenTest, testing::ValuesIn(whiten_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct SelectCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<PixelRect> selected;
  friend void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }
};

class SelectTest : public testing::TestWithParam<SelectCase> {};

// The page is 40 x 3000, and nothing clears the selection before one rectangle is selected, so a
// freshly loaded image must hold no selection for the list to match exactly.
TEST_P(SelectTest, SelectionIsNormalisedAndLimitedToThePage) {
  TempFolder folder;
  write_png_grey(folder.file("a.png"), 40, 3000);
  imaging::LoadResult loaded = Image::load(folder.file("a.png"));
  ASSERT_TRUE(loaded) << loaded.error;
  const SelectCase& c = GetParam();
  loaded.image.select_rectangle(c.x1, c.y1, c.x2, c.y2);
  std::vector<PixelRect> got(loaded.image.selection().begin(), loaded.image.selection().end());
  EXPECT_EQ(got, c.selected);
}

// Reversed corners come back ordered; -5..50 by 2990..3100 is clipped to 0..39 by 2990..2999; a
// rectangle starting at x 41, past the last column 39, leaves no entry.
INSTANTIATE_TEST_SUITE_P(
    Corners, SelectTest,
    testing::Values(SelectCase{"top_left_to_bottom_right", 10, 80, 30, 240, {{10, 80, 30, 240}}},
                    SelectCase{"bottom_right_to_top_left", 30, 240, 10, 80, {{10, 80, 30, 240}}},
                    SelectCase{"running_off_the_page", -5, 2990, 50, 3100, {{0, 2990, 39, 2999}}},
                    SelectCase{"wholly_outside", 41, 10, 60, 20, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every pixel must match the snapshot, so after the clear, whitening changes nothing, though the
// whole 8 x 8 page had been selected.
TEST(Whiten, ClearSelectionLeavesNothingToWhiten) {
  TempFolder folder;
  write_png_rgb(folder.file("a.png"), 8, 8, 0);
  imaging::LoadResult loaded = Image::load(folder.file("a.png"));
  ASSERT_TRUE(loaded);
  const auto before = all_pixels(loaded.image);
  loaded.image.select_rectangle(0, 0, 7, 7);
  loaded.image.clear_selection();
  loaded.image.whiten_selection();
  EXPECT_EQ(all_pixels(loaded.image), before);
}

}  // namespace
