// Drawing at a zoom, stretched drawing, transparency and the copy prepared for printing.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>
#include <QPainter>
#include <QRect>

#include "image_checks.h"
#include "imaging/image.h"
#include "test_pages.h"

namespace {

using imaging::Image;
using imaging::PixelFormat;
using imaging::Rgba;
using namespace testpages;

// Records a failure with the loader's error text but still returns the image, so the calling test
// carries on.
Image load_or_fail(const std::string& path) {
  imaging::LoadResult loaded = Image::load(path);
  EXPECT_TRUE(loaded) << loaded.error;
  return std::move(loaded.image);
}

// Drops alpha so an expected colour compares with a rendered pixel of an opaque page.
QRgb opaque(Rgba c) { return qRgb(c.red, c.green, c.blue); }

// region is in zoomed-page coordinates; size is what remains after clipping it to the scaled page.
struct ZoomCase {
  const char* name;
  double zoom;
  QRect region;
  QSize size;  // of the rendered part
  friend void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }
};

class ZoomTest : public testing::TestWithParam<ZoomCase> {};

// A 40 x 32 colour page: each rendered pixel shows the page pixel nearest-neighbour scaling
// picks, for a colour page and a bilevel one.
TEST_P(ZoomTest, RendersTheRegionByNearestNeighbour) {
  const ZoomCase& c = GetParam();
  TempFolder folder;
  write_png_rgb(folder.file("a.png"), 40, 32, 0);
  write_tiff(folder.file("a.tif"), {{40, 32, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}});
  for (const char* file : {"a.png", "a.tif"}) {
    const Image page = load_or_fail(folder.file(file));
    const QImage part = page.render_zoomed(c.zoom, c.region);
    ASSERT_EQ(part.size(), c.size) << file;
    // The scaled size is truncated: 40 x 0.75 gives 30 and 32 x 0.75 gives 24.
    const int scaled_w = static_cast<int>(40 * c.zoom), scaled_h = static_cast<int>(32 * c.zoom);
    for (int j = 0; j < part.height(); ++j) {
      for (int i = 0; i < part.width(); ++i) {
        // Maps each rendered pixel back by integer division: at zoom 0.75 with the region at
        // (20,10), pixel (0,0) shows page pixel (800/30, 320/24) = (26,13).
        const int sx = (c.region.left() + i) * 40 / scaled_w, sy = (c.region.top() + j) * 32 / scaled_h;
        ASSERT_EQ(part.pixel(i, j), opaque(page.pixel_color(sx, sy))) << file << " at " << i << "," << j;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, ZoomTest,
    testing::Values(ZoomCase{"quarter", 0.25, QRect(0, 0, 10, 8), QSize(10, 8)},
                    ZoomCase{"three_quarters_clipped", 0.75, QRect(20, 10, 100, 100), QSize(10, 14)},
                    ZoomCase{"one", 1.0, QRect(0, 0, 40, 32), QSize(40, 32)},
                    ZoomCase{"sixteen_middle", 16.0, QRect(300, 200, 50, 40), QSize(50, 40)},
                    ZoomCase{"outside", 0.5, QRect(30, 30, 5, 5), QSize(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Draw, ZoomedDrawingTouchesOnlyTheExposedPart) {
  TempFolder folder;
  write_png_rgb(folder.file("a.png"), 40, 32, 0);
  const Image page = load_or_fail(folder.file("a.png"));
  QImage target(100, 100, QImage::Format_RGB32);
  target.fill(Qt::red);
  {
    QPainter painter(&target);
    // At zoom 2 the page is drawn from the target's origin, but only inside the exposed rectangle
    // (10,10)-(29,29). Target pixel (10,10) shows page pixel (5,5) and (29,29) shows (14,14),
    // while (9,9) and (30,30) stay red.
    page.draw_zoomed(painter, 2.0, QRect(10, 10, 20, 20));
  }
  EXPECT_EQ(target.pixel(9, 9), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(30, 30), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(10, 10), opaque(page.pixel_color(5, 5)));
  EXPECT_EQ(target.pixel(29, 29), opaque(page.pixel_color(14, 14)));
  EXPECT_EQ(target.pixel(90, 90), qRgb(255, 0, 0));  // beyond the 80 x 64 zoomed page
}

TEST(Draw, StretchedDrawingFillsTheTarget) {
  TempFolder folder;
  write_tiff(folder.file("a.tif"), {{40, 32, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}});
  const Image page = load_or_fail(folder.file("a.tif"));
  QImage target(200, 200, QImage::Format_RGB32);
  target.fill(Qt::red);
  {
    QPainter painter(&target);
    // 80 x 64 is twice the 40 x 32 page on each axis, so target pixel (100+2x, 100+2y) shows page
    // pixel (x,y); (99,99) lies just outside and stays red.
    page.draw_stretched(painter, QRect(100, 100, 80, 64));
  }
  EXPECT_EQ(target.pixel(99, 99), qRgb(255, 0, 0));
  for (auto [x, y] : {std::pair{0, 0}, {7, 3}, {39, 31}, {20, 17}}) {
    EXPECT_EQ(target.pixel(100 + 2 * x, 100 + 2 * y), opaque(page.pixel_color(x, y))) << x << "," << y;
  }
}

TEST(Draw, TransparentPixelsLetTheBackgroundShow) {
  TempFolder folder;
  write_png_rgba(folder.file("a.png"), 40, 32);
  write_png_palette(folder.file("p.png"), 40, 32, {{10, 20, 30, 0}, {200, 0, 0, 255}});
  const Image rgba = load_or_fail(folder.file("a.png"));
  const QImage part = rgba.render_zoomed(1.0, QRect(0, 0, 40, 32));
  EXPECT_TRUE(part.hasAlphaChannel());
  const QColor c = part.pixelColor(3, 4);
  // The rendered alpha must equal the page's own alpha, not be flattened to opaque.
  EXPECT_EQ(c.alpha(), rgba.pixel_color(3, 4).alpha);

  const Image palette = load_or_fail(folder.file("p.png"));
  ASSERT_EQ(palette.transparent_index(), 0);
  const QImage shown = palette.render_zoomed(1.0, QRect(0, 0, 40, 32));
  // The palette has only alpha 0 and 255 entries, so each pixel renders fully clear or fully
  // opaque according to its entry.
  for (int x = 0; x < 4; ++x) {
    const bool clear = palette.pixel_color(x, 0).alpha == 0;
    EXPECT_EQ(qAlpha(shown.pixel(x, 0)), clear ? 0 : 255) << x;
  }
}

TEST(Draw, ColourKeyMakesThoseColoursTransparent) {
  TempFolder folder;
  write_png_rgb(folder.file("a.png"), 40, 32, 0);
  Image page = load_or_fail(folder.file("a.png"));
  const Rgba key = page.pixel_color(5, 5);
  // (6,5) must stay opaque, so the test relies on the pattern giving it a colour other than the
  // key taken from (5,5).
  page.set_transparent_color(key);
  const QImage shown = page.render_zoomed(1.0, QRect(0, 0, 40, 32));
  EXPECT_EQ(qAlpha(shown.pixel(5, 5)), 0);
  EXPECT_EQ(qAlpha(shown.pixel(6, 5)), 255);
}

// The printing path: a copy whose transparent entry and colour key become white and whose
// alpha is blended over white, while the page itself stays as it was.
TEST(Print, PreparedCopyIsOpaqueAndTheOriginalUnchanged) {
  TempFolder folder;
  // Alphas 0, 128 and 255 give a clear, a half-blended and an opaque entry.
  write_png_palette(folder.file("p.png"), 40, 32, {{10, 20, 30, 0}, {200, 0, 0, 128}, {0, 0, 200, 255}});
  write_png_rgba(folder.file("a.png"), 40, 32);
  for (const char* file : {"p.png", "a.png"}) {
    const Image page = load_or_fail(folder.file(file));
    const auto before = all_pixels(page);
    Image copy = page.copy();
    // Only a page with a transparent palette entry has that entry turned white; both pages then
    // get a white colour key and lose their alpha.
    if (auto index = copy.transparent_index()) copy.set_palette_color(*index, imaging::kWhite);
    copy.set_transparent_color(imaging::kWhite);
    copy.strip_alpha();
    EXPECT_NE(copy.pixel_format(), PixelFormat::Rgba) << file;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 40; ++x) {
        const Rgba was = before[static_cast<std::size_t>(y) * 40 + x], now = copy.pixel_color(x, y);
        ASSERT_EQ(now.alpha, 255) << file << " " << x << "," << y;
        if (was.alpha == 0 && page.pixel_format() == PixelFormat::Palette) {
          ASSERT_EQ(now, imaging::kWhite);
          continue;
        }
        // Rounded blend over white, checked on red only: red 200 at alpha 128 gives (25600 + 32385
        // + 127) / 255 = 227. Alpha 255 keeps red as it was, and alpha 0 gives 255.
        const int blended = (was.red * was.alpha + 255 * (255 - was.alpha) + 127) / 255;
        ASSERT_EQ(now.red, blended) << file << " " << x << "," << y;
      }
    }
    // The page's own pixels, alpha included, must be unchanged, so the preparation touched only
    // the copy.
    EXPECT_EQ(all_pixels(page), before) << file;
  }
}

TEST(Print, CopyIsIndependentOfThePage) {
  TempFolder folder;
  write_png_grey(folder.file("a.png"), 16, 16);
  Image page = load_or_fail(folder.file("a.png"));
  // The rectangle includes (1,1); the copy carries the one selection, and whitening it must not
  // reach the page.
  page.select_rectangle(0, 0, 3, 3);
  Image copy = page.copy();
  EXPECT_EQ(copy.selection().size(), 1u);
  copy.whiten_selection();
  EXPECT_EQ(copy.pixel_color(1, 1), imaging::kWhite);
  EXPECT_NE(page.pixel_color(1, 1), imaging::kWhite);
}

TEST(Draw, QImageOfThePageKeepsItsForm) {
  TempFolder folder;
  write_tiff(folder.file("a.tif"), {{45, 30, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}});
  write_png_grey(folder.file("g.png"), 45, 30);
  const Image bilevel = load_or_fail(folder.file("a.tif"));
  const Image grey = load_or_fail(folder.file("g.png"));
  const QImage a = bilevel.to_qimage(), b = grey.to_qimage();
  // Bilevel converts to one bit per pixel and grey to 8-bit grey; width 45 is not a multiple of 8,
  // so each mono row ends part-way through a byte.
  EXPECT_EQ(a.format(), QImage::Format_Mono);
  EXPECT_EQ(b.format(), QImage::Format_Grayscale8);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 45; ++x) {
      ASSERT_EQ(a.pixel(x, y), opaque(bilevel.pixel_color(x, y)));
      ASSERT_EQ(b.pixel(x, y), opaque(grey.pixel_color(x, y)));
    }
  }
}

}  // namespace
