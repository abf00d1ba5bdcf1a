// Dialog units to pixels, pinned for fixed fonts: the dialogs' 8-point "MS Sans Serif" (drawn
// with Liberation Sans here: 6 x 12 base units) and a 12-point DejaVu Sans (10 x 19). Every
// dialog, property page and about box is laid out through this conversion.
#include <gtest/gtest.h>

#include "ui/dialog_units.h"

namespace ui {
namespace {

struct UnitsCase {
  const char* what;
  Font font;
  int x, y, cx, cy;
  Rect pixels;
};

const Font kDialogFont = Font::FromPoints("MS Sans Serif", 8);
const Font kLargeFont = Font::FromPoints("DejaVu Sans", 12);

const UnitsCase kCases[] = {
    {"a 250 x 62 page", kDialogFont, 0, 0, 250, 62, Rect(0, 0, 375, 93)},
    {"the page's note: halves dropped at each edge", kDialogFont, 7, 25, 229, 16, Rect(10, 37, 353, 61)},
    {"the date about box's OK button", kDialogFont, 219, 66, 40, 14, Rect(328, 99, 388, 120)},
    {"the Special Date dialog", kDialogFont, 0, 0, 197, 79, Rect(0, 0, 295, 118)},
    {"one unit each way", kDialogFont, 1, 1, 1, 1, Rect(1, 1, 2, 2)},
    {"less than a pixel", kDialogFont, 0, 0, 0, 0, Rect(0, 0, 0, 0)},
    {"a 250 x 62 page, larger font", kLargeFont, 0, 0, 250, 62, Rect(0, 0, 625, 147)},
    {"the note, larger font", kLargeFont, 7, 25, 229, 16, Rect(17, 59, 589, 97)},
};

TEST(DialogUnits, MapToThePixelsOfTheFont) {
  for (const UnitsCase& c : kCases) {
    EXPECT_EQ(DialogUnits(c.font).Map(c.x, c.y, c.cx, c.cy), c.pixels) << c.what;
  }
  EXPECT_EQ(DialogUnits(kDialogFont).BaseWidth(), 6);
  EXPECT_EQ(DialogUnits(kDialogFont).BaseHeight(), 12);
  EXPECT_EQ(DialogUnits(kLargeFont).BaseWidth(), 10);
  EXPECT_EQ(DialogUnits(kLargeFont).BaseHeight(), 19);
}

}  // namespace
}  // namespace ui
