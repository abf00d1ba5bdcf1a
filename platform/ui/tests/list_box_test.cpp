// The owner-drawn list box through real clicks: which presses notify the parent and when,
// extended selection with Shift, Ctrl and a drag, calls that do not notify, the top index
// stopping at the last full page, items drawn by the owner, and the content going with the
// window.
#include <gtest/gtest.h>

#include <QTest>

#include "test_support.h"
#include "ui/dc.h"
#include "ui/list_box.h"

namespace ui {
namespace {

class SelParent : public Window {
 public:
  std::vector<std::vector<int>> notices;  // the selection at each LBN_SELCHANGE
  std::vector<int> codes;

 protected:
  bool OnCommand(int id, int code, Window* sender) override;
};

class ColourList : public ListBox {
 public:
  int measured = 0;

 protected:
  void MeasureItem(ListMeasureItem& m) override {
    ++measured;
    m.item_height = 10;
  }
  // Selected items red, others the item's own colour (its data).
  void DrawItem(ListDrawItem& d) override {
    d.dc->FillSolidRect(d.rc_item, (d.item_state & LIS_SELECTED) ? RGB(255, 0, 0) : COLORREF(d.item_data));
  }
};

bool SelParent::OnCommand(int, int code, Window* sender) {
  codes.push_back(code);
  if (code == LBN_SELCHANGE) notices.push_back(static_cast<ListBox*>(sender)->GetSelItems());
  return true;
}

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ShowActive(parent);
    ASSERT_TRUE(list.Create(&parent, Rect(10, 10, 110, 62), 7,
                            WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY));
    for (int i = 0; i < 20; ++i) list.AddItemData(RGB(0, 0, std::uint8_t(10 * i)));
  }
  QPoint ItemPoint(int i) {
    const Rect r = list.GetItemRect(i);
    return QPoint(r.left + 5, (r.top + r.bottom) / 2) + QPoint(1, 1);  // inside the border
  }
  void Click(int i, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(&list, Qt::LeftButton, mods, ItemPoint(i));
  }

  SelParent parent;
  ColourList list;
};

TEST_F(ListBoxTest, ClicksSelectAndNotifyCallsDoNot) {
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.ItemsPerPage(), 5);  // 50 pixels inside the border, items of 10
  list.SetSel(2, true);
  EXPECT_TRUE(parent.notices.empty());
  Click(1);
  EXPECT_TRUE(list.HasFocus());
  Click(3, Qt::ShiftModifier);
  Click(0, Qt::ControlModifier);
  Click(2, Qt::ControlModifier);
  const std::vector<std::vector<int>> expected = {{1}, {1, 2, 3}, {0, 1, 2, 3}, {0, 1, 3}};
  EXPECT_EQ(parent.notices, expected);
}

TEST_F(ListBoxTest, DragNotifiesOnceAtTheRelease) {
  QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, ItemPoint(3));
  for (int i : {2, 1, 0}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(ItemPoint(i)), list.mapToGlobal(QPointF(ItemPoint(i))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
  }
  EXPECT_EQ(parent.notices.size(), 1u);  // the press
  QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, ItemPoint(0));
  const std::vector<std::vector<int>> expected = {{3}, {0, 1, 2, 3}};
  EXPECT_EQ(parent.notices, expected);
}

TEST_F(ListBoxTest, TopIndexStopsAtTheLastPageAndSelectingScrollsIntoView) {
  EXPECT_TRUE(list.SetTopIndex(19));
  EXPECT_EQ(list.GetTopIndex(), 15);
  EXPECT_FALSE(list.SetTopIndex(20));
  EXPECT_FALSE(list.SetTopIndex(-1));
  list.SetTopIndex(0);
  list.SetSel(12, true);
  EXPECT_EQ(list.GetTopIndex(), 8);  // 12 in the last row
  // An item under a point counts from the top index.
  EXPECT_EQ(list.ItemFromPoint({5, 1}), 8);
  EXPECT_EQ(list.ItemFromPoint({5, 60}), -1);
}

TEST_F(ListBoxTest, TheOwnerDrawsEachItemAndTheContentGoesWithTheWindow) {
  list.SetSel(1, true);
  const QImage shot = list.grab().toImage();
  // Item 1 (rows 10..19 inside the border) red, item 2 its own blue.
  EXPECT_EQ(shot.pixelColor(20, 1 + 15), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(20, 1 + 25), QColor(0, 0, 20));
  list.DestroyWindow();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetSelCount(), 0);
}

TEST(ListBoxHeight, ShowsWholeItemsOnlyUnlessItsStyleSaysOtherwise) {
  SelParent parent;
  testing::ShowActive(parent);
  // Items of 10 inside a one-pixel border: the window height is the items' and 2.
  struct Case { const char* name; std::uint32_t style; int asked, made, resized; };
  const Case cases[] = {
      {"cut to the last whole item", 0, 2 + 57, 2 + 50, 2 + 90},
      {"already whole", 0, 2 + 40, 2 + 40, 2 + 90},
      {"lower than one item keeps its height", 0, 2 + 7, 2 + 7, 2 + 90},
      {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT, 2 + 57, 2 + 57, 2 + 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColourList list;
    ASSERT_TRUE(list.Create(&parent, Rect(10, 10, 110, 10 + c.asked), 7,
                            WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | c.style));
    EXPECT_EQ(list.GetWindowRect().Height(), c.made);
    // A new size is cut as well.
    list.SetWindowPos(nullptr, 0, 0, 100, 2 + 95, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(list.GetWindowRect().Height(), c.resized);
    EXPECT_EQ(list.GetWindowRect().Width(), 100);
  }
}

}  // namespace
}  // namespace ui
