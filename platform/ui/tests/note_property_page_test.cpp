// The page with one note, as a property frame shows it: "General" of 250 x 62 dialog units,
// its note at (7, 25), 229 x 16, drawn on the dialog's face with nothing anywhere else.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "ui/color.h"
#include "ui/note_property_page.h"
#include "ui/static.h"

namespace ui {
namespace {

TEST(NotePropertyPage, TheNoteInItsPlaceOnTheDialogsFaceAndNothingElse) {
  NotePropertyPage page("NotePage", "General", "This control has no properties to set here.");
  automation::PropertyPage& frame_side = *page.property_page();
  const automation::PropertyPageInfo info = frame_side.page_info();
  EXPECT_EQ(info.title, "General");
  EXPECT_EQ(info.size, QSize(375, 93));
  QWidget host;
  QWidget* window = frame_side.activate(&host);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), info.size);
  const QList<Static*> statics = window->findChildren<Static*>();
  ASSERT_EQ(statics.size(), 1);
  EXPECT_EQ(statics[0]->GetWindowText(), "This control has no properties to set here.");

  const Rect note(10, 37, 353, 61);
  const QImage image = window->grab().toImage();
  const COLORREF face_colour = GetSysColor(COLOR_BTNFACE);
  const QRgb face = qRgb(GetRValue(face_colour), GetGValue(face_colour), GetBValue(face_colour));
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != face) (note.Contains({x, y}) ? inside : outside)++;
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);

  // Applying writes nothing and succeeds; the page goes with its window.
  EXPECT_TRUE(frame_side.apply());
  frame_side.deactivate();
  EXPECT_EQ(page.PageWindow(), nullptr);
}

}  // namespace
}  // namespace ui
