// Pop-up top levels (placement in screen coordinates, ownership, the order of an outside
// press), polygon regions and window shapes, flood fill, the size cursor and the work area.
#include <QApplication>
#include <QTest>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"
#include "ui/bitmap.h"
#include "ui/button.h"
#include "ui/dc.h"
#include "ui/region.h"
#include "ui/window.h"
#include "ui/work_area.h"

namespace {

// Shared by both logging classes, so one sequence shows how the button's activation, the popup's
// focus loss and the button's press interleave; each test clears it right before the action it
// checks.
std::vector<std::string> g_log;

class LoggingPopup : public ui::Window {
 protected:
  // Names the window that takes the focus by its window text, or "none" when next is null; the
  // outside-press test sets the button's text to "button", so this entry reads "popup kill-focus
  // to button".
  void OnKillFocus(ui::Window* next) override {
    g_log.push_back("popup kill-focus to " + std::string(next ? next->GetWindowText() : "none"));
  }
};

class LoggingButton : public ui::Button {
 protected:
  // Logged first and answered with MA_ACTIVATE, so the activation goes ahead before anything else
  // is recorded.
  int OnMouseActivate() override {
    g_log.push_back("button mouse-activate");
    return ui::MA_ACTIVATE;
  }
  // The entry is pushed only after the base handler returns, and that handler takes the focus, so
  // the popup's kill-focus entry lands before "button press".
  void OnLButtonDown(std::uint32_t flags, ui::Point pt) override {
    ui::Button::OnLButtonDown(flags, pt);  // the default: activate, take the focus, press
    g_log.push_back("button press");
  }
};

}  // namespace

// FromSize takes left, top, width and height: 210+100 gives right 310 and 220+50 gives bottom 270.
// Moving the owner to (40,30) first shows that the popup's rectangle stays in screen coordinates
// and is not offset by its owner.
TEST(Popup, PlacedInScreenCoordinatesAndOwnedByItsParent) {
  ui::Window owner;
  ui::testing::ShowActive(owner);
  owner.move(40, 30);
  ui::Window popup;
  ASSERT_TRUE(popup.Create(&owner, ui::Rect::FromSize(210, 220, 100, 50), 0, ui::WS_POPUP));
  popup.ShowWindow(ui::SW_SHOW);
  EXPECT_TRUE(popup.isWindow());
  EXPECT_EQ(popup.GetParent(), &owner);
  EXPECT_EQ(popup.GetWindowRect(), (ui::Rect{210, 220, 310, 270}));
  // With a null insert-after window and SWP_NOZORDER, only place and size change: (300,310) sized
  // 80 by 40 ends at (380,350).
  popup.SetWindowPos(nullptr, 300, 310, 80, 40, ui::SWP_NOZORDER);
  EXPECT_EQ(popup.GetWindowRect(), (ui::Rect{300, 310, 380, 350}));
  EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
}

TEST(Popup, AnOutsidePressActivatesTheWindowUnderItThenTakesTheFocusThenPresses) {
  ui::Window owner;
  ui::testing::ShowActive(owner);
  LoggingButton button;
  ASSERT_TRUE(button.Create(&owner, ui::Rect{10, 10, 60, 30}, 3, ui::WS_CHILD | ui::WS_VISIBLE));
  button.SetWindowText("button");
  LoggingPopup popup;
  ASSERT_TRUE(popup.Create(&owner, ui::Rect::FromSize(200, 200, 100, 60), 0, ui::WS_POPUP));
  popup.ShowWindow(ui::SW_SHOW);
  popup.SetFocus();
  // The focus must really sit on the popup before the click, or no kill-focus would be logged; the
  // wait allows up to 60000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup.HasFocus(); }, 60000));
  g_log.clear();
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // At least three entries are required because later events may append more; only the first three
  // are checked.
  ASSERT_GE(g_log.size(), 3u);
  EXPECT_EQ(g_log[0], "button mouse-activate");
  EXPECT_EQ(g_log[1], "popup kill-focus to button");
  EXPECT_EQ(g_log[2], "button press");
}

TEST(Popup, DeletingTheParentDestroysThePopupWindowButNotItsObject) {
  auto owner = std::make_unique<ui::Window>();
  ui::testing::ShowActive(*owner);
  ui::Window popup;  // its owner is this test, as a control owns its calendar
  ASSERT_TRUE(popup.Create(owner.get(), ui::Rect::FromSize(10, 10, 50, 50), 0, ui::WS_POPUP));
  // Destroying the owner ends the popup's window, while the popup object, declared on the stack,
  // can still be queried.
  owner.reset();
  EXPECT_FALSE(popup.IsWindow());
  EXPECT_EQ(popup.parentWidget(), nullptr);
}

TEST(WindowRegion, PolygonRegionsAndWindowShapes) {
  const std::array<ui::Point, 3> tri{{{0, 0}, {10, 0}, {0, 10}}};
  // For the triangle (0,0),(10,0),(0,10), a point is inside when x+y stays under 10: (1,1) gives 2
  // and is inside; (8,8) gives 16 and is outside.
  const ui::Region r = ui::Region::FromPolygon(tri);
  EXPECT_TRUE(r.Contains({1, 1}));
  EXPECT_FALSE(r.Contains({8, 8}));
  ui::Region both;
  // RGN_OR forms the union, so points in the square 20..30 and in the triangle both count.
  both.Combine(r, ui::Region(ui::Rect{20, 20, 30, 30}), ui::RGN_OR);
  EXPECT_TRUE(both.Contains({25, 25}));
  EXPECT_TRUE(both.Contains({1, 1}));

  ui::Window w;
  ui::testing::ShowActive(w);
  w.SetWindowRgn(both, true);
  EXPECT_EQ(w.mask(), both.qregion());
  // An empty region clears the mask, so the window is no longer shaped.
  w.SetWindowRgn(ui::Region(), true);
  EXPECT_TRUE(w.mask().isEmpty());
}

TEST(FloodFill, FillsUpToTheBorderColourWithTheBrush) {
  ui::Bitmap image(20, 20, ui::RGB(255, 255, 255));
  const ui::COLORREF border = ui::RGB(0, 0, 0), fill = ui::RGB(0, 200, 0);
  {
    ui::DC dc(image);
    dc.FrameRect(ui::Rect{2, 2, 12, 12}, ui::Brush::Solid(border));
    dc.SelectObject(ui::Brush::Solid(fill));
    // Fills from (5,5) with the selected brush until the border colour stops it; the frame drawn
    // just before bounds the area that gets filled.
    EXPECT_TRUE(dc.FloodFill(5, 5, border));
    // Starting on the border fills nothing.
    EXPECT_FALSE(dc.FloodFill(2, 2, border));
  }
  EXPECT_EQ(image.GetPixel(3, 3), fill);
  EXPECT_EQ(image.GetPixel(10, 10), fill);
  EXPECT_EQ(image.GetPixel(2, 2), border);
  EXPECT_EQ(image.GetPixel(15, 15), ui::RGB(255, 255, 255));  // outside stays
  // With a window origin the start point is logical.
  ui::Bitmap other(20, 20, ui::RGB(255, 255, 255));
  {
    ui::DC dc(other);
    // With the window origin at (-5,-5), logical (x,y) lands on device (x+5,y+5): the frame from
    // logical 0 to 6 lies at device 5 to 11, the start (2,2) is device (7,7), and device (12,12)
    // lies outside the frame.
    dc.SetWindowOrg(-5, -5);
    dc.FrameRect(ui::Rect{0, 0, 6, 6}, ui::Brush::Solid(border));
    dc.SelectObject(ui::Brush::Solid(fill));
    EXPECT_TRUE(dc.FloodFill(2, 2, border));
  }
  EXPECT_EQ(other.GetPixel(7, 7), fill);
  EXPECT_EQ(other.GetPixel(12, 12), ui::RGB(255, 255, 255));
}

TEST(Cursors, SizeNWSEAndTheWorkArea) {
  ui::Window w;
  ui::testing::ShowActive(w);
  w.SetCursor(ui::Cursor::SizeNWSE);
  // SizeNWSE maps to Qt's forward-diagonal size cursor; the work area only has to be non-empty.
  EXPECT_EQ(w.cursor().shape(), Qt::SizeFDiagCursor);
  const ui::Rect work = ui::GetWorkArea();
  EXPECT_FALSE(work.IsEmpty());
}
