// Drawing through the DC, checked with pixel probes on memory bitmaps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <array>
#include <functional>

#include "ui/bitmap.h"
#include "ui/dc.h"
#include "ui/image_list.h"
#include "ui/region.h"

namespace ui {
namespace {

// Draws through DC onto memory bitmaps and checks the result pixel by pixel. Covered here are
// fills, hatch brushes and their origin, text placement and measuring, frames and lines,
// gradients, XOR focus rectangles, blits through both origins, clipping, saved state, image lists
// and icons, and printing to a PDF. Most tests draw inside a block that ends the DC and then read
// the Bitmap directly. Tests that draw more than once keep the DC open and read through it. InkBox
// turns a drawing into the half-open box of pixels that differ from the background.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The bounding box of the pixels that differ from the background.
Rect InkBox(const Bitmap& b, COLORREF background) {
  // The box starts inverted, with left and top at the size and right and bottom at -1, so the
  // first ink pixel sets all four sides. With no ink it stays inverted, for example 20,20,-1,-1
  // for a 20 x 20 bitmap.
  Rect box{b.GetSize().cx, b.GetSize().cy, -1, -1};
  for (int y = 0; y < b.GetSize().cy; ++y) {
    for (int x = 0; x < b.GetSize().cx; ++x) {
      if (b.GetPixel(x, y) != background) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        // Right and bottom are one past the last ink pixel, so the box is half-open like Rect: ink
        // in columns 2..9 gives left 2 and right 10.
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  return box;
}

// Rect(2, 3, 10, 8) fills columns 2..9 and rows 3..7, so pixel 9,7 is red and 10,7, the right edge
// itself, stays white.
TEST(DcFill, FillRectCoversLeftToRightMinusOne) {
  Bitmap b(20, 20, kWhite);
  {
    DC dc(b);
    dc.FillRect(Rect(2, 3, 10, 8), Brush::Solid(kRed));
  }
  EXPECT_EQ(InkBox(b, kWhite), Rect(2, 3, 10, 8));
  EXPECT_EQ(b.GetPixel(9, 7), kRed);
  EXPECT_EQ(b.GetPixel(10, 7), kWhite);
}

// The hatch pixel at device x, y is the pattern's pixel at (x - origin) mod 8.
TEST(DcHatch, HatchPatternFollowsTheBrushOrigin) {
  // Each call fills a fresh 32 x 32 bitmap with a black diagonal-cross hatch. Setting the
  // background colour to white keeps the gaps white, so only the hatch lines differ between the
  // two drawings.
  auto draw = [](Point origin) {
    Bitmap b(32, 32, kWhite);
    DC dc(b);
    dc.SetBkColor(kWhite);
    dc.SetBrushOrg(origin.x, origin.y);
    dc.FillRect(Rect(0, 0, 32, 32), Brush::Hatch(HS_DIAGCROSS, kBlack));
    return b;
  };
  const Bitmap reference = draw({0, 0});
  const Bitmap shifted = draw({3, 5});
  int ink = 0;
  // Both loops start at 8 so that x - 3 and y - 5 stay inside the reference. Each shifted pixel
  // must equal the reference pixel moved by exactly the origin 3,5.
  for (int y = 8; y < 32; ++y) {
    for (int x = 8; x < 32; ++x) {
      ASSERT_EQ(shifted.GetPixel(x, y), reference.GetPixel(x - 3, y - 5)) << x << "," << y;
      ink += reference.GetPixel(x, y) == kBlack;
    }
  }
  // Without ink, two blank bitmaps would match trivially.
  EXPECT_GT(ink, 0);
  // A period of 8 in both directions.
  EXPECT_EQ(reference.GetPixel(1, 1), reference.GetPixel(9, 17));
}

// A view that scrolls moves its window origin and sets the brush origin to the device position
// of logical 0,0 (mod 8): the hatch then stays fixed to the page.
TEST(DcHatch, HatchStaysFixedToThePageWhileTheWindowOriginScrolls) {
  // The probe is read through the DC at page position px,py and not from the bitmap, so the same
  // page point is compared under each scroll.
  auto page_pixel_at = [](Point scroll, Point page) {
    Bitmap b(40, 40, kWhite);
    DC dc(b);
    dc.SetWindowOrg(scroll.x, scroll.y);
    // With window origin 13,21, logical 0,0 is device -13,-21. The C++ % operator keeps the sign,
    // so the brush origin becomes -5,-5.
    const Point zero = dc.LPtoDP({0, 0});
    dc.SetBrushOrg(zero.x % 8, zero.y % 8);
    // Filling logical 0..200 covers the whole 40 x 40 bitmap even when the window is scrolled by
    // 13,21.
    dc.FillRect(Rect(0, 0, 200, 200), Brush::Hatch(HS_DIAGCROSS, RGB(191, 191, 191)));
    return dc.GetPixel(page.x, page.y);
  };
  // The probes span 30..37, one full 8-pixel hatch period in each direction.
  for (int py = 30; py < 38; ++py) {
    for (int px = 30; px < 38; ++px) {
      const COLORREF still = page_pixel_at({0, 0}, {px, py});
      EXPECT_EQ(page_pixel_at({13, 21}, {px, py}), still) << px << "," << py;
      EXPECT_EQ(page_pixel_at({5, 2}, {px, py}), still) << px << "," << py;
    }
  }
}

// In transparent mode only the hatch lines are painted. Every one of the 16 x 16 = 256 pixels must
// be either black or the untouched blue, with some black and more blue than black.
TEST(DcHatch, TransparentModeLeavesTheGapsAlone) {
  Bitmap b(16, 16, kBlue);
  {
    DC dc(b);
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect(Rect(0, 0, 16, 16), Brush::Hatch(HS_CROSS, kBlack));
  }
  int black = 0, blue = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = b.GetPixel(x, y);
      black += c == kBlack;
      blue += c == kBlue;
    }
  }
  EXPECT_EQ(black + blue, 256);
  EXPECT_GT(black, 0);
  EXPECT_GT(blue, black);
}

// Each case draws the same text with different flags. The ink, which covers only the glyphs, must
// lie inside where the text's full cell would be placed, with 2 pixels of slack for horizontal
// alignment.
TEST(DcText, DrawTextAlignsInItsRectangle) {
  const Rect box(10, 10, 190, 50);
  // Checks on the ink's box, given the text's cell size.
  using Check = std::function<void(const Rect& ink, Size cell)>;
  auto centred_vertically = [&](const Rect& ink, Size cell) {
    // Example: the box is 40 high, so a cell 16 high gives cell_top = 10 + (40 - 16) / 2 = 22, and
    // the ink must lie in rows 22..37.
    const int cell_top = box.top + (box.Height() - cell.cy) / 2;
    EXPECT_GE(ink.top, cell_top);
    EXPECT_LE(ink.bottom, cell_top + cell.cy);
  };
  struct Case {
    unsigned flags;
    const char* what;
    Check check;
  } cases[] = {
      {DT_LEFT | DT_VCENTER | DT_SINGLELINE, "left",
       [&](const Rect& ink, Size cell) {
         EXPECT_LE(ink.left - box.left, 2);
         centred_vertically(ink, cell);
       }},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "center",
       [&](const Rect& ink, Size cell) {
         EXPECT_LE(std::abs(ink.CenterPoint().x - box.CenterPoint().x), 2);
         centred_vertically(ink, cell);
       }},
      {DT_RIGHT | DT_VCENTER | DT_SINGLELINE, "right",
       [&](const Rect& ink, Size cell) {
         EXPECT_LE(box.right - ink.right, 2);
         centred_vertically(ink, cell);
       }},
      {DT_LEFT | DT_BOTTOM | DT_SINGLELINE, "bottom",
       [&](const Rect& ink, Size cell) { EXPECT_GE(ink.top, box.bottom - cell.cy); }},
      {DT_LEFT | DT_TOP, "top", [&](const Rect& ink, Size cell) { EXPECT_LE(ink.bottom, box.top + cell.cy); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap b(200, 60, kWhite);
    Size cell;
    {
      DC dc(b);
      // Transparent mode keeps the cell background from being painted, so InkBox measures the
      // glyphs alone.
      dc.SetBkMode(TRANSPARENT);
      cell = dc.GetTextExtent("Wide text");
      // DrawText takes the rectangle by reference, so a copy is passed and box stays unchanged for
      // the checks.
      Rect r = box;
      dc.DrawText("Wide text", r, c.flags);
    }
    const Rect ink = InkBox(b, kWhite);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    c.check(ink, cell);
  }
}

// DT_CALCRECT returns the height and widens the rectangle from its top-left corner without
// drawing. The & prefix is dropped from the measured width unless DT_NOPREFIX is given. Text with
// a newline and no DT_SINGLELINE measures as two lines.
TEST(DcText, CalcRectMeasuresWithoutDrawingAndPrefixesAreNotCounted) {
  Bitmap b(200, 60, kWhite);
  DC dc(b);
  Rect r(5, 5, 5, 5);
  const int h = dc.DrawText("&File", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(h, dc.GetTextExtent("File").cy);
  EXPECT_EQ(r, Rect(5, 5, 5 + dc.GetTextExtent("File").cx, 5 + h));
  Rect raw(0, 0, 0, 0);
  dc.DrawText("&File", raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(raw.Width(), dc.GetTextExtent("&File").cx);
  Rect two(0, 0, 0, 0);
  EXPECT_EQ(dc.DrawText("one\ntwo", two, DT_CALCRECT), 2 * h);
  // None of the measuring calls may have drawn anything.
  EXPECT_EQ(InkBox(b, kWhite).IsEmpty(), true);
}

TEST(DcText, EndEllipsisKeepsALongTextInsideItsRectangle) {
  Bitmap b(200, 30, kWhite);
  {
    DC dc(b);
    dc.SetBkMode(TRANSPARENT);
    Rect r(10, 5, 60, 25);
    // DT_NOCLIP turns off clipping, so it is the ellipsis alone that must keep the ink within
    // columns 10..59.
    dc.DrawText("A rather long label that cannot fit", r, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  }
  const Rect ink = InkBox(b, kWhite);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 60);
}

TEST(DcText, OpaqueTextOutFillsTheCellWithTheBackgroundColour) {
  Bitmap b(100, 30, kWhite);
  Size extent;
  {
    DC dc(b);
    // In opaque mode the whole extent cell is filled with the background colour. Both corners of
    // the cell are blue, while the column one past the right edge and the column just left of the
    // start stay white.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kBlue);
    dc.SetTextColor(kWhite);
    extent = dc.GetTextExtent("Hi");
    dc.TextOut(20, 5, "Hi");
  }
  EXPECT_EQ(b.GetPixel(20, 5), kBlue);
  EXPECT_EQ(b.GetPixel(20 + extent.cx - 1, 5 + extent.cy - 1), kBlue);
  EXPECT_EQ(b.GetPixel(20 + extent.cx, 5), kWhite);
  EXPECT_EQ(b.GetPixel(19, 5), kWhite);
}

TEST(DcShapes, FramesLinesAndRectangles) {
  Bitmap b(40, 40, kWhite);
  {
    DC dc(b);
    // Going by the checks, the top and left edges take the first colour and end at 8. The right
    // edge owns the top-right corner (9,0) and the bottom edge owns the bottom-left corner (0,9).
    dc.Draw3dRect(Rect(0, 0, 10, 10), kRed, kBlue);
    dc.SelectObject(Pen::Null());
    dc.SelectObject(Brush::Solid(kBlack));
    dc.Rectangle(Rect(20, 0, 30, 10));  // with the null pen: one pixel narrower and lower
    dc.SelectObject(Pen::Solid(kRed));
    dc.MoveTo(0, 20);
    dc.LineTo(10, 20);  // without its last pixel
    dc.MoveTo(0, 30);
    dc.LineTo(5, 35);
    dc.SelectObject(Brush::Solid(kBlue));
    // With a red pen and a blue brush, the outline covers 20..29 on all four sides and the fill is
    // inside it. Pixel 30,30 stays outside.
    dc.Rectangle(Rect(20, 20, 30, 30));
  }
  EXPECT_EQ(b.GetPixel(0, 0), kRed);
  EXPECT_EQ(b.GetPixel(8, 0), kRed);
  EXPECT_EQ(b.GetPixel(9, 0), kBlue);
  EXPECT_EQ(b.GetPixel(0, 9), kBlue);
  EXPECT_EQ(b.GetPixel(9, 9), kBlue);
  EXPECT_EQ(b.GetPixel(5, 5), kWhite);

  // Only columns 15..39 of rows 0..9 are copied, so InkBox sees the null-pen rectangle and not the
  // 3D frame. The expected 20,0,29,9 is one pixel narrower and lower than Rect(20, 0, 30, 10).
  EXPECT_EQ(InkBox([&] {
              Bitmap part(40, 10, kWhite);
              for (int y = 0; y < 10; ++y)
                for (int x = 15; x < 40; ++x) part.SetPixel(x, y, b.GetPixel(x, y));
              return part;
            }(),
                   kWhite),
            Rect(20, 0, 29, 9));

  EXPECT_EQ(b.GetPixel(0, 20), kRed);
  EXPECT_EQ(b.GetPixel(9, 20), kRed);
  EXPECT_EQ(b.GetPixel(10, 20), kWhite);
  // The diagonal from 0,30 to 5,35 reaches 4,34, but its end point 5,35 is left out.
  EXPECT_EQ(b.GetPixel(4, 34), kRed);
  EXPECT_EQ(b.GetPixel(5, 35), kWhite);

  EXPECT_EQ(b.GetPixel(20, 20), kRed);  // outline
  EXPECT_EQ(b.GetPixel(29, 29), kRed);
  EXPECT_EQ(b.GetPixel(25, 25), kBlue);  // fill
  EXPECT_EQ(b.GetPixel(30, 30), kWhite);
}

TEST(DcShapes, GradientRunsFromOneColourToTheOther) {
  Bitmap b(100, 10, kWhite);
  {
    DC dc(b);
    // A horizontal run from black to white: the red channel is within 3 of 0 at the left and of
    // 255 at the right, and it rises in between.
    dc.GradientFill(Rect(0, 0, 100, 10), kBlack, kWhite, GRADIENT_FILL_RECT_H);
  }
  EXPECT_LE(GetRValue(b.GetPixel(0, 5)), 3);
  EXPECT_GE(GetRValue(b.GetPixel(99, 5)), 252);
  EXPECT_LT(GetRValue(b.GetPixel(30, 5)), GetRValue(b.GetPixel(60, 5)));
}

TEST(DcShapes, FocusRectInvertsSoASecondOneRemovesIt) {
  Bitmap b(20, 20, kWhite);
  b.SetPixel(5, 5, kRed);
  // The DC stays open because the test draws twice and reads through it in between.
  DC dc(b);
  dc.DrawFocusRect(Rect(5, 5, 15, 12));
  // Along the edge, pixels alternate between inverted and untouched. Starting at 5,5, red turns
  // cyan, 6,5 stays white and 7,5 turns from white to black. A second draw inverts the same pixels
  // back.
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 255, 255));  // inverted red
  EXPECT_EQ(dc.GetPixel(6, 5), kWhite);           // every other pixel
  EXPECT_EQ(dc.GetPixel(7, 5), kBlack);
  dc.DrawFocusRect(Rect(5, 5, 15, 12));
  EXPECT_EQ(dc.GetPixel(5, 5), kRed);
  EXPECT_EQ(dc.GetPixel(7, 5), kWhite);
}

TEST(DcBlit, BitBltCopiesFromAMemoryDcThroughBothOrigins) {
  Bitmap source(10, 10, kWhite);
  source.SetPixel(2, 3, kRed);
  Bitmap target(30, 30, kBlack);
  {
    DC src(source);
    src.SetWindowOrg(-1, -1);  // logical 0,0 is pixel 1,1; logical 1,2 is pixel 2,3
    DC dst(target);
    // Viewport origin 10,10 puts destination logical 0,0 at device 10,10, so the 5 x 5 block lands
    // on 10..14. Source pixel 2,3 lands on 11,12.
    dst.SetViewportOrg(10, 10);
    EXPECT_TRUE(dst.BitBlt(0, 0, 5, 5, src, 0, 0, SRCCOPY));
  }
  EXPECT_EQ(target.GetPixel(10, 10), RGB(255, 255, 255));  // source pixel 1,1
  EXPECT_EQ(target.GetPixel(11, 12), kRed);                // source pixel 2,3
  EXPECT_EQ(target.GetPixel(15, 10), kBlack);              // outside the 5 x 5 block

  Bitmap x(4, 4, kRed);
  {
    DC src(source);
    DC dst(x);
    // SRCINVERT XORs the source into the target: 255,0,0 XOR 255,255,255 gives 0,255,255.
    dst.BitBlt(0, 0, 4, 4, src, 0, 0, SRCINVERT);  // red XOR white
  }
  EXPECT_EQ(x.GetPixel(0, 0), RGB(0, 255, 255));

  Bitmap plain(4, 4, kWhite);
  Bitmap other(4, 4, kWhite);
  DC screenlike(plain);
  DC dst(other);
  QImage not_memory(4, 4, QImage::Format_RGB32);
  // This DC wraps a bare QImage and is passed false, and a BitBlt from it is expected to return
  // false.
  DC device(&not_memory, false);
  EXPECT_FALSE(dst.BitBlt(0, 0, 4, 4, device, 0, 0, SRCCOPY));
}

TEST(DcClip, ClipRectanglesAndRegionsLimitDrawing) {
  Bitmap b(40, 40, kWhite);
  {
    DC dc(b);
    // The clip becomes 10..19 each way, and excluding columns 10..11 leaves columns 12..19. That
    // is why 12,10 turns red while 11,10 stays white.
    dc.IntersectClipRect(Rect(10, 10, 20, 20));
    EXPECT_EQ(dc.GetClipBox(), Rect(10, 10, 20, 20));
    dc.ExcludeClipRect(Rect(10, 10, 12, 20));
    dc.FillSolidRect(Rect(0, 0, 40, 40), kRed);
    EXPECT_TRUE(dc.PtVisible(15, 15));
    EXPECT_FALSE(dc.PtVisible(11, 15));
    // A null region resets the clip before a region of two separate rectangles is selected. The OR
    // of two disjoint rectangles is reported as COMPLEXREGION, and the blue fill reaches 30..34
    // and 36..37 but not the gap column 35.
    dc.SelectClipRgn(nullptr);
    Region region;
    region.Combine(Region(Rect(30, 30, 35, 35)), Region(Rect(36, 30, 38, 32)), RGN_OR);
    EXPECT_EQ(dc.SelectClipRgn(&region), COMPLEXREGION);
    dc.FillSolidRect(Rect(0, 0, 40, 40), kBlue);
  }
  EXPECT_EQ(b.GetPixel(12, 10), kRed);
  EXPECT_EQ(b.GetPixel(11, 10), kWhite);
  EXPECT_EQ(b.GetPixel(19, 19), kRed);
  EXPECT_EQ(b.GetPixel(20, 19), kWhite);
  EXPECT_EQ(b.GetPixel(30, 30), kBlue);
  EXPECT_EQ(b.GetPixel(35, 30), kWhite);
  EXPECT_EQ(b.GetPixel(37, 31), kBlue);
}

TEST(DcState, SaveAndRestoreBringBackToolsAndOrigins) {
  Bitmap b(10, 10, kWhite);
  DC dc(b);
  dc.SetTextColor(kRed);
  // SaveDC returns a level, and RestoreDC(level) brings back the text colour, the window origin
  // and the font from before the changes.
  const int level = dc.SaveDC();
  dc.SetTextColor(kBlue);
  dc.SetWindowOrg(4, 4);
  dc.SelectObject(Font::FromPoints("Arial", 12, true));
  EXPECT_TRUE(dc.RestoreDC(level));
  EXPECT_EQ(dc.GetTextColor(), kRed);
  EXPECT_EQ(dc.GetWindowOrg(), Point(0, 0));
  EXPECT_EQ(dc.GetCurrentFont(), Font());
  // RestoreDC(-1) is expected to fail here, after the only saved state has been restored.
  EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(ImageLists, StripsAreCutAndTheMaskColourStaysTransparent) {
  // Cut into 16 x 16 images, the 48 x 16 strip gives 3 images, each with an 8 x 8 square at 4..11
  // in red, green or blue.
  Bitmap strip(48, 16, RGB(0, 0, 0));  // three images on black, the mask colour
  for (int i = 0; i < 3; ++i) {
    for (int y = 4; y < 12; ++y) {
      for (int x = 4; x < 12; ++x) strip.SetPixel(i * 16 + x, y, RGB(i == 0 ? 255 : 0, i == 1 ? 255 : 0, i == 2 ? 255 : 0));
    }
  }
  ImageList list(16, 16);
  // Add returns the index of the first image it adds. Black, as the mask colour, is left out when
  // drawing.
  EXPECT_EQ(list.Add(strip, RGB(0, 0, 0)), 0);
  EXPECT_EQ(list.GetImageCount(), 3);
  Bitmap target(16, 16, kWhite);
  {
    DC dc(target);
    EXPECT_TRUE(list.Draw(dc, 1, {0, 0}, ILD_TRANSPARENT));
    // Index 3 is past the last image, so Draw returns false.
    EXPECT_FALSE(list.Draw(dc, 3, {0, 0}, ILD_TRANSPARENT));
  }
  EXPECT_EQ(target.GetPixel(0, 0), kWhite);  // mask: untouched
  EXPECT_EQ(target.GetPixel(8, 8), RGB(0, 255, 0));
  // A file that cannot be read gives -1 and adds nothing.
  EXPECT_EQ(list.AddFromFile("/nonexistent/picture.png"), -1);
  EXPECT_EQ(list.GetImageCount(), 3);
}

TEST(ImageLists, FileTypeIconsNeedNoFile) {
  // Neither name is a file the test creates. The pdf icon must be 16 x 16, and even an unknown
  // extension yields a non-null icon.
  const Icon pdf = FileTypeIcon("*.pdf");
  const Icon other = FileTypeIcon("letter.xyzunknown");
  EXPECT_FALSE(pdf.IsNull());
  EXPECT_EQ(pdf.GetSize(), Size(16, 16));
  EXPECT_FALSE(other.IsNull());
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(DcPrinting, APrinterDcReportsItsResolutionAndDrawsWithoutRasterOperations) {
  // The process id in the name keeps test processes running at the same time from writing the same
  // file.
  const QString pdf = QDir::temp().filePath(QStringLiteral("corv_ui_print_%1.pdf").arg(QCoreApplication::applicationPid()));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setResolution(600);
  {
    DC dc(&printer, true);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    // Over 4000 pixels at 600 per inch means a page more than 6.6 inches wide.
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), 4000);  // a page at 600 pixels per inch
    Bitmap page(100, 50, RGB(200, 200, 200));
    DC source(page);
    // StretchBlt scales the 100 x 50 grey bitmap to 400 x 200 on the printer DC and must succeed.
    EXPECT_TRUE(dc.StretchBlt(100, 100, 400, 200, source, 0, 0, 100, 50, SRCCOPY));
    dc.DrawFocusRect(Rect(10, 10, 50, 50));
    dc.TextOut(100, 400, "Printed page");
  }
  // The PDF is checked only after the printer DC's block has ended.
  QFileInfo written(pdf);
  EXPECT_TRUE(written.exists());
  EXPECT_GT(written.size(), 500);
  QFile::remove(pdf);
}

TEST(ImageLists, IconsLoadFromPngFiles) {
  const QString path = QDir::temp().filePath(QStringLiteral("corv_ui_icons_%1.png").arg(QCoreApplication::applicationPid()));
  // As 16 x 16 images this 32 x 16 strip makes two. The blue pixel at 20,5 ends up in image 1 at
  // 4,5, and the rest stays fully transparent.
  QImage strip(32, 16, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  strip.setPixel(20, 5, qRgba(0, 0, 255, 255));
  ASSERT_TRUE(strip.save(path));
  ImageList list(16, 16);
  EXPECT_EQ(list.AddFromFile(path.toStdString()), 0);
  EXPECT_EQ(list.GetImageCount(), 2);  // wider than one image: a strip
  const Icon second = list.GetIcon(1);
  EXPECT_EQ(qAlpha(second.image().pixel(0, 0)), 0);
  EXPECT_EQ(QColor(second.image().pixel(4, 5)), QColor(0, 0, 255));
  EXPECT_FALSE(Icon::FromFile(path.toStdString()).IsNull());
  QFile::remove(path);
}

}  // namespace
}  // namespace ui
