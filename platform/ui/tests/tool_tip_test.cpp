// The tooltip of one tool: shown after the pointer rests, hidden by a button or deactivation,
// its line breaks kept and its lines wrapped at the maximum width.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "test_support.h"
#include "ui/tool_tip.h"
#include "ui/window.h"

namespace ui {
namespace {

// Builds a relayed message with only its code and point set; the point is in the owner's client
// coordinates, as the ClientToScreen comparison below shows.
Message Mouse(std::uint32_t message, Point pt) {
  Message m;
  m.message = message;
  m.pt = pt;
  return m;
}

TEST(ToolTip, ShowsAfterTheRestAndHidesOnAButton) {
  Window owner;
  testing::ShowActive(owner);
  ToolTip tip;
  ASSERT_TRUE(tip.Create(&owner));
  // A second Create fails, and AddTool refuses the window other, which is neither created nor the
  // owner.
  EXPECT_FALSE(tip.Create(&owner));
  Window other;
  EXPECT_FALSE(tip.AddTool(&other, "x"));
  ASSERT_TRUE(tip.AddTool(&owner, "first line\r\nsecond line"));
  // With a 30 ms delay, the first move only starts the wait; the tip appears once the pointer has
  // rested, and "\r\n" is shown as a single "\n".
  tip.SetDelayTime(30);

  tip.RelayEvent(Mouse(WM_MOUSEMOVE, {10, 10}));
  EXPECT_FALSE(tip.IsShowing()) << "inactive tips ignore the pointer";
  tip.Activate(true);
  tip.RelayEvent(Mouse(WM_MOUSEMOVE, {10, 10}));
  EXPECT_FALSE(tip.IsShowing()) << "shown before the rest";
  ASSERT_TRUE(QTest::qWaitFor([&] { return tip.IsShowing(); }, 60000));
  EXPECT_EQ(tip.ShownText(), "first line\nsecond line");
  const Point pointer = owner.ClientToScreen(Point(10, 10));
  EXPECT_GT(tip.ShownRect().top, pointer.y) << "the tip stands below the pointer";

  // Changing the text of the tool while the tip is up changes the shown text at once.
  tip.UpdateTipText("new text", &owner);
  EXPECT_EQ(tip.ShownText(), "new text");
  tip.RelayEvent(Mouse(WM_LBUTTONDOWN, {10, 10}));
  EXPECT_FALSE(tip.IsShowing());

  // A delay of 0 shows the tip on the move itself, and a Leave event sent to the owner hides it
  // again.
  tip.SetDelayTime(0);
  tip.RelayEvent(Mouse(WM_MOUSEMOVE, {12, 10}));
  EXPECT_TRUE(tip.IsShowing());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&owner, &leave);
  EXPECT_FALSE(tip.IsShowing()) << "the pointer left the tool";
  tip.RelayEvent(Mouse(WM_MOUSEMOVE, {12, 10}));
  EXPECT_TRUE(tip.IsShowing());
  tip.Activate(false);
  EXPECT_FALSE(tip.IsShowing());

  tip.Activate(true);
  tip.UpdateTipText("", &owner);
  tip.RelayEvent(Mouse(WM_MOUSEMOVE, {12, 10}));
  EXPECT_FALSE(tip.IsShowing()) << "an empty text shows nothing";
}

TEST(ToolTip, LongLinesWrapAtTheMaximumWidth) {
  Window owner;
  testing::ShowActive(owner);
  ToolTip tip;
  ASSERT_TRUE(tip.Create(&owner));
  const std::string text = "a text made of many words that cannot stand on one line of a narrow tip";
  tip.AddTool(&owner, text);
  tip.SetDelayTime(0);
  tip.Activate(true);

  tip.RelayEvent(Mouse(WM_MOUSEMOVE, {5, 5}));
  const Rect one_line = tip.ShownRect();
  tip.Pop();
  // SetMaxTipWidth returns the previous maximum, 0 since none was set. A height of more than twice
  // the single-line height means at least three lines after wrapping at 120 pixels.
  EXPECT_EQ(tip.SetMaxTipWidth(120), 0);
  tip.RelayEvent(Mouse(WM_MOUSEMOVE, {5, 5}));
  const Rect wrapped = tip.ShownRect();
  EXPECT_LE(wrapped.Width(), 120);
  EXPECT_GT(one_line.Width(), 120);
  EXPECT_GT(wrapped.Height(), one_line.Height() * 2);
}

}  // namespace
}  // namespace ui
