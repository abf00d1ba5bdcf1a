// Dragging rectangles with real mouse events at several zooms and scroll positions; the saved
// file is checked pixel by pixel inside and outside the rectangle.
#include <gtest/gtest.h>

#include <QImage>

#include "commands.h"
#include "cvnwhite_view.h"
#include "test_support.h"

namespace cvnwhite::testing {
namespace {

// One drag scenario: zoom and scroll are applied first, then client point plus scroll is divided
// by the zoom, so at 0.25 client 10,20 becomes page 40,80.
struct DragCase {
  const char* name;
  float zoom;
  QPoint scroll;
  QPoint from, to;
  imaging::PixelRect expected;  // page pixels that turn white, all four edges included
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class WhiteoutDrag : public ::testing::TestWithParam<DragCase> {};

// Every pixel inside r, edges included, must be pure white and every other one the test pattern;
// reporting stops after five mismatches so a wrong mapping does not flood the log.
void ExpectOnlyRectWhite(const imaging::Image& page, const imaging::PixelRect& r) {
  int wrong = 0;
  for (int y = 0; y < page.height() && wrong < 5; ++y) {
    for (int x = 0; x < page.width() && wrong < 5; ++x) {
      const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
      const imaging::Rgba want = inside ? imaging::kWhite : PatternColor(x, y);
      const imaging::Rgba got = page.pixel_color(x, y);
      if (!(got == want)) {
        ++wrong;
        ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " inside" : " outside") << ": " << int(got.red)
                      << "," << int(got.green) << "," << int(got.blue);
      }
    }
  }
}

// The file is read back from disk after the save, so the check covers the written pixels and not
// only the page in memory.
TEST_P(WhiteoutDrag, OnlyTheDraggedPixelsTurnWhiteInTheSavedFile) {
  const DragCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "page.png";
  WritePng(path, 1200, 1600);
  Editor editor({path});
  ASSERT_TRUE(editor.started());
  editor.SetZoom(c.zoom);
  editor.view().ScrollToPosition({c.scroll.x(), c.scroll.y()});
  // The expected rectangle assumes this exact scroll, so a position clamped by the view stops the
  // case here instead of failing later on pixels.
  ASSERT_EQ(editor.view().GetScrollPosition(), (ui::Point{c.scroll.x(), c.scroll.y()}));

  editor.Drag(c.from, c.to);
  EXPECT_TRUE(editor.doc().IsModified());
  EXPECT_TRUE(editor.view().tracker().rect.IsEmpty()) << "the tracker is emptied after a whiteout";

  ASSERT_TRUE(editor.frame().RunCommand(ID_FILE_SAVE));
  Pump();
  EXPECT_TRUE(editor.frame().IsClosed()) << "a save ends the program";
  // Neither the drag nor the save may have asked any scripted dialog; the transcript shows what
  // was asked if one did.
  EXPECT_TRUE(editor.dialogs().Records().empty()) << editor.dialogs().Transcript();
  ExpectOnlyRectWhite(Load(path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, WhiteoutDrag,
    ::testing::Values(
        // Page columns 40 to 200 and rows 80 to 240, both ends included.
        DragCase{"QuarterAtOrigin", 0.25f, {0, 0}, {10, 20}, {50, 60}, {40, 80, 200, 240}},
        DragCase{"QuarterBottomRightToTopLeft", 0.25f, {0, 0}, {50, 60}, {10, 20}, {40, 80, 200, 240}},
        DragCase{"HalfScrolledDown", 0.5f, {0, 300}, {100, 10}, {140, 50}, {200, 620, 280, 700}},
        DragCase{"ThreeQuarters", 0.75f, {0, 0}, {30, 30}, {60, 45}, {40, 40, 80, 60}},
        DragCase{"FullSizeScrolled", 1.0f, {100, 200}, {15, 17}, {35, 40}, {115, 217, 135, 240}},
        // The far corner's page pixel is the one under it: 751 / 2 and 941 / 2, truncated.
        DragCase{"DoubleScrolled", 2.0f, {700, 900}, {11, 20}, {51, 41}, {355, 460, 375, 470}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

class WhiteoutView : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder with a fresh 1200 x 1600 pattern page, so a save in
  // one test cannot reach another.
  void SetUp() override {
    path_ = dir_ / "page.png";
    WritePng(path_, 1200, 1600);
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(WhiteoutView, APressWithoutADragOrACancelledDragChangesNothing) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  // With zero steps the button goes down and up at one point, leaving no rectangle to whiten.
  editor.Drag({100, 100}, {100, 100}, 0);
  EXPECT_FALSE(editor.doc().IsModified());

  QTest::mousePress(&editor.view(), Qt::LeftButton, {}, {20, 20});
  QTest::mouseMove(&editor.view(), {80, 90});
  EXPECT_TRUE(editor.view().tracker().IsTracking());
  // Escape while the tracker is still tracking cancels it, so the release that follows must not
  // whiten anything.
  QTest::keyClick(&editor.view(), Qt::Key_Escape);
  QTest::mouseRelease(&editor.view(), Qt::LeftButton, {}, {80, 90});
  Pump();
  EXPECT_FALSE(editor.doc().IsModified());
  EXPECT_EQ(editor.doc().page().pixel_color(100, 100), PatternColor(100, 100));
}

TEST_F(WhiteoutView, ARectangleBesideThePageChangesNoPixelButMarksTheDocument) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());  // zoom 0.25: the page is 300 x 400 on screen
  // Both corners lie right of the page's 300 screen columns, so the rectangle covers no page
  // pixel, yet the document still counts as modified.
  editor.Drag({400, 50}, {500, 150});
  EXPECT_TRUE(editor.doc().IsModified());
  const imaging::Image& page = editor.doc().page();
  for (int y = 0; y < page.height(); y += 7) {
    for (int x = 0; x < page.width(); x += 7) ASSERT_EQ(page.pixel_color(x, y), PatternColor(x, y)) << x << "," << y;
  }
}

TEST_F(WhiteoutView, APressNextToTheTopLeftCornerResizesTheEmptyTrackerFromThere) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  editor.SetZoom(1.0f);
  // On the handle of the empty rectangle at 0,0: the corner moves by the drag, from 0,0.
  editor.Drag({3, 3}, {43, 53});
  // The drag of 40 by 50 moves the corner from 0,0 to 40,50, so page pixels 0..40 by 0..50 turn
  // white while column 41 and row 51 keep the pattern.
  const imaging::Image& page = editor.doc().page();
  EXPECT_EQ(page.pixel_color(0, 0), imaging::kWhite);
  EXPECT_EQ(page.pixel_color(40, 50), imaging::kWhite);
  EXPECT_EQ(page.pixel_color(41, 20), PatternColor(41, 20));
  EXPECT_EQ(page.pixel_color(20, 51), PatternColor(20, 51));
}

TEST_F(WhiteoutView, TheQuarterZoomBandOnAPageOf3000RowsWhitensTheKitRectangle) {
  const std::string tall = dir_ / "tall.png";
  WritePng(tall, 1000, 3000);
  Editor editor({tall});
  ASSERT_TRUE(editor.started());  // at zoom 0.25, scrolled to 0,0
  editor.Drag({10, 20}, {50, 60});
  // In rows counted from the page's bottom: left 40, top 2919, right 200, bottom 2759, all
  // included; row 2999 from the bottom is the top row.
  const imaging::PixelRect bottom_up{40, 2919, 200, 2759};
  // Counted from the top, 2999 - 2919 is 80 and 2999 - 2759 is 240, the same rows as
  // QuarterAtOrigin, so the taller page maps the drag to the same place.
  ExpectOnlyRectWhite(editor.doc().page(),
                      {bottom_up.left, 2999 - bottom_up.top, bottom_up.right, 2999 - bottom_up.bottom});
}

TEST_F(WhiteoutView, ZoomingInKeepsThePartOfThePageInView) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  editor.SetZoom(1.0f);
  editor.view().ScrollToPosition({200, 500});
  editor.frame().RunCommand(ID_ZOOM_IN);  // 1.5
  // The scroll position scales with the zoom, 200,500 times 1.5, so page point 200,500 stays at
  // the top-left corner.
  EXPECT_EQ(editor.view().GetScrollPosition(), (ui::Point{300, 750}));
  editor.frame().RunCommand(ID_ZOOM_IN);  // 2.0
  EXPECT_EQ(editor.view().GetScrollPosition(), (ui::Point{400, 1000}));
  EXPECT_EQ(editor.view().GetTotalSize(), (ui::Size{2400, 3200}));
  // Zoomed out until the page fits: back to the top-left corner.
  editor.SetZoom(0.25f);
  // At 0.25 the page is 300 x 400 and fits the 640 x 480 client, leaving nothing to scroll.
  EXPECT_EQ(editor.view().GetScrollPosition(), (ui::Point{0, 0}));
}

TEST_F(WhiteoutView, ThePageIsDrawnAtItsZoomedSizeOnTheHatchFixedToThePage) {
  const std::string tall = dir_ / "tall.png";
  WritePng(tall, 1000, 3000);
  Editor editor({tall}, 1000, 700);
  ASSERT_TRUE(editor.started());
  editor.SetZoom(0.75f);  // 750 x 2250
  auto shown = [&] { return editor.view().grab().toImage(); };
  const QImage at_top = shown();
  // Screen column 749 is the last page column at 0.75; it shows page pixel int(998.67), 998, on
  // row int(13.33), 13.
  const QColor page_pixel = at_top.pixelColor(749, 10);
  const imaging::Rgba expected = PatternColor(int(749 / 0.75), int(10 / 0.75));
  EXPECT_EQ(page_pixel, QColor(expected.red, expected.green, expected.blue));
  EXPECT_NE(at_top.pixelColor(749, 10), QColor(Qt::white));
  // Beside the page: the grey cross hatch on white.
  bool grey = false, white = false;
  // The 16 columns right of the page must hold only hatch grey and white, and both must appear.
  for (int x = 750; x < 766; ++x) {
    const QColor c = at_top.pixelColor(x, 10);
    grey |= c == QColor(191, 191, 191);
    white |= c == QColor(Qt::white);
    ASSERT_TRUE(c == QColor(191, 191, 191) || c == QColor(Qt::white)) << x;
  }
  EXPECT_TRUE(grey && white);

  // Scrolled down by 3 rows, the hatch moves with the page.
  editor.view().ScrollToPosition({0, 3});
  Pump();
  const QImage scrolled = shown();
  // Each pixel right of the page now shows what was three rows lower before, so the hatch is drawn
  // relative to the page rather than the view.
  for (int y = 0; y < 40; ++y) {
    for (int x = 752; x < 790; ++x) {
      ASSERT_EQ(scrolled.pixelColor(x, y), at_top.pixelColor(x, y + 3)) << x << "," << y;
    }
  }

  editor.SetZoom(1.0f);
  editor.view().ScrollToPosition({0, 0});
  Pump();
  const QImage full = shown();
  EXPECT_EQ(full.pixelColor(900, 5), QColor(PatternColor(900, 5).red, PatternColor(900, 5).green, PatternColor(900, 5).blue))
      << "at 1:1 every page pixel is drawn once";
}

// Pages that keep a palette or a bit a pixel: only the rectangle turns white.
TEST_F(WhiteoutView, ABilevelFaxPageWhitensOnlyTheRectangle) {
  const std::string fax = dir_ / "fax.tif";
  // A one-bit Group 4 page at 200 dpi, so the save has to keep the bit depth, compression and
  // resolution checked below.
  WriteG4Tiff(fax, 1728, 2200, 200);
  Editor editor({fax});
  ASSERT_TRUE(editor.started());
  editor.SetZoom(1.0f);
  editor.Drag({10, 10}, {110, 60});
  ASSERT_TRUE(editor.frame().RunCommand(ID_FILE_SAVE));
  Pump();
  const imaging::Image saved = Load(fax);
  ASSERT_EQ(saved.pixel_format(), imaging::PixelFormat::Bilevel);
  // Only the top-left 300 x 200 corner is checked: inside the inclusive rectangle 10..110 by
  // 10..60 every pixel is white, elsewhere black exactly where PatternBit is true.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      const bool inside = x >= 10 && x <= 110 && y >= 10 && y <= 60;
      const imaging::Rgba want = inside || !PatternBit(x, y) ? imaging::kWhite : imaging::kBlack;
      ASSERT_EQ(saved.pixel_color(x, y), want) << x << "," << y;
    }
  }
  const TiffInfo info = ReadTiffInfo(fax);
  EXPECT_EQ(info.compression, 4);  // Group 4 still
  EXPECT_FLOAT_EQ(info.x_dpi, 200);
}

TEST_F(WhiteoutView, AGreyJpegWhitensOnlyTheRectangle) {
  const std::string grey = dir_ / "grey.jpg";
  WriteJpeg(grey, 400, 300, true);
  // Read before editing, so outside pixels are compared with what the decoder gave for the
  // original file.
  const imaging::Image before = Load(grey);
  Editor editor({grey});
  ASSERT_TRUE(editor.started());
  editor.SetZoom(1.0f);
  editor.Drag({40, 40}, {120, 100});
  ASSERT_TRUE(editor.frame().RunCommand(ID_FILE_SAVE));
  Pump();
  const imaging::Image after = Load(grey);
  ASSERT_EQ(after.source_format(), imaging::Format::Jpeg);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const bool inside = x >= 40 && x < 120 && y >= 40 && y < 100;
      // Skips a band 8 pixels wide on both sides of each rectangle edge, such as columns 32 to 47
      // and 112 to 127, where compression mixes white and pattern.
      const bool near_edge = x >= 32 && x < 128 && y >= 32 && y < 108 && !(x >= 48 && x < 112 && y >= 48 && y < 92);
      if (near_edge) continue;  // JPEG blocks blur the edge itself
      const int got = after.pixel_color(x, y).red;
      if (inside) {
        ASSERT_GE(got, 250) << x << "," << y;
      } else {
        ASSERT_NEAR(got, before.pixel_color(x, y).red, 8) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace cvnwhite::testing
