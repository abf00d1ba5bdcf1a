// The report list's sub-items, deletion, several selected rows and full-row select, and the
// date-time picker over QDateEdit: real clicks and keys.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTreeWidget>

#include "test_support.h"
#include "ui/date_time_picker.h"
#include "ui/list_view.h"

namespace {

using namespace ui;

// Holder keeps the notification code of each notify message it receives, in arrival order, and
// returns true for every one, so a test can check both which notifications came and how many.
class Holder : public Window {
 public:
  std::vector<int> codes;

 protected:
  bool OnNotify(const NotifyHeader& header, std::intptr_t*) override {
    codes.push_back(header.code);
    return true;
  }
};

// Joins column 0 and column 1 of each row as "date/description" in index order, so one comparison
// checks the row order and that each sub-item stayed with its row.
std::vector<std::string> Rows(const ListView& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0) + "/" + list.GetItemText(i, 1));
  return rows;
}

std::vector<int> Selected(const ListView& list) {
  std::vector<int> rows;
  // Starting from -1 makes GetNextItem search from the first row; the loop ends at the first
  // negative answer, so no selection gives an empty vector.
  for (int i = -1; (i = list.GetNextItem(i, LVNI_SELECTED)) >= 0;) rows.push_back(i);
  return rows;
}

// Colours count as near when each channel differs by less than 12: (0,120,215) and (10,120,210)
// match, (0,120,215) and (255,255,255) do not.
bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

// A click in a row, `x` pixels from the row's left, through the list's viewport.
void ClickRow(ListView& list, int row, int x, Qt::KeyboardModifiers modifiers = {}) {
  // The row's rectangle is in the list's coordinates; an empty one ends the helper through the
  // assertion instead of clicking somewhere else.
  const Rect r = list.GetItemRect(row);
  ASSERT_FALSE(r.IsEmpty());
  auto* tree = list.findChild<QTreeWidget*>();
  // The point is centred vertically in the row and mapped into the viewport's coordinates, because
  // the click is sent to the viewport widget.
  const QPoint at = tree->viewport()->mapFrom(&list, QPoint(r.left + x, (r.top + r.bottom) / 2));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, at);
}

class Rows2 : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ShowActive(holder, 320, 200);
    // LVS_SORTASCENDING orders rows by first-column text, so the three dates appended below end up
    // as 24, 25, 26 rather than in insertion order.
    ASSERT_TRUE(list.Create(&holder, Rect(0, 0, 300, 180), 226, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SORTASCENDING));
    list.InsertColumn(0, "Date", LVCFMT_LEFT, 70);
    list.InsertColumn(1, "Description", LVCFMT_LEFT, 150);
    for (const char* d : {"2006-12-26", "2006-12-24", "2006-12-25"}) {
      // The index asked for is the end, but the returned index is where sorting placed the row, so
      // the sub-item is set through that index.
      const int row = list.InsertItem(list.GetItemCount(), d);
      list.SetItemText(row, 1, std::string("of ") + d);
    }
  }
  Holder holder;
  ListView list;
};

TEST_F(Rows2, SubItemsFollowTheirRowAndDeleteMovesTheRestUp) {
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"2006-12-24/of 2006-12-24", "2006-12-25/of 2006-12-25",
                                                  "2006-12-26/of 2006-12-26"}));
  // A new first-column text keeps the row where it is.
  EXPECT_TRUE(list.SetItemText(0, 0, "2007-01-01"));
  EXPECT_EQ(list.GetItemText(0, 0), "2007-01-01");
  // Column 2 does not exist (only 0 and 1), and row 3 is past the last index 2, so both calls
  // fail.
  EXPECT_FALSE(list.SetItemText(0, 2, "no such column"));
  EXPECT_FALSE(list.SetItemText(3, 1, "no such row"));
  // Deleting row 1 (2006-12-25) moves the last row up to index 1, so index 2 no longer exists and
  // the next delete fails.
  EXPECT_TRUE(list.DeleteItem(1));
  EXPECT_FALSE(list.DeleteItem(2));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"2007-01-01/of 2006-12-24", "2006-12-26/of 2006-12-26"}));
}

TEST_F(Rows2, CtrlAndShiftClicksSelectSeveralRows) {
  ClickRow(list, 0, 5);
  // A plain click selects row 0; Ctrl adds row 2 and leaves row 1 unselected.
  ClickRow(list, 2, 5, Qt::ControlModifier);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 2}));
  EXPECT_EQ(list.GetSelectedCount(), 2);
  // A plain click makes row 1 the only selection; Shift then extends from it to row 2.
  ClickRow(list, 1, 5);
  ClickRow(list, 2, 5, Qt::ShiftModifier);
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));
}

TEST_F(Rows2, OnlyFullRowSelectTakesClicksOutsideTheFirstColumn) {
  ClickRow(list, 0, 5);
  // x = 100 lies past the 70-pixel date column; without full-row select that click leaves row 0 as
  // the only selection.
  ClickRow(list, 2, 100);  // in the description column
  EXPECT_EQ(Selected(list), (std::vector<int>{0}));
  // The first argument is the mask and the second the style; 0 means no extended style was set
  // before.
  EXPECT_EQ(list.SetExtendedListViewStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT), 0u);
  ClickRow(list, 2, 100);
  EXPECT_EQ(Selected(list), (std::vector<int>{2}));
  // The whole row shows the selection: the description cell is drawn in the highlight.
  const Rect r = list.GetItemRect(2);
  const QImage shown = list.grab().toImage();
  // x = 200 falls in the description column (70 to 220), x = 2 in the date column, so with
  // full-row select both sample the highlight.
  EXPECT_TRUE(Near(shown.pixelColor(r.left + 200, (r.top + r.bottom) / 2), shown.pixelColor(r.left + 2, (r.top + r.bottom) / 2)));
  // Clearing the bit through the same mask turns full-row select off while row 2 stays selected;
  // only the first cell keeps the highlight.
  list.SetExtendedListViewStyle(LVS_EX_FULLROWSELECT, 0);
  const QImage first_only = list.grab().toImage();
  EXPECT_FALSE(Near(first_only.pixelColor(r.left + 200, (r.top + r.bottom) / 2),
                    first_only.pixelColor(r.left + 2, (r.top + r.bottom) / 2)));
}

TEST(DateTimePicker, KeysChangeTheDateKeepTheTimeAndNotify) {
  Holder holder;
  ui::testing::ShowActive(holder, 300, 200);
  DateTimePicker picker;
  ASSERT_TRUE(picker.Create(&holder, Rect(10, 10, 130, 30), 228, WS_CHILD | WS_VISIBLE | DTS_RIGHTALIGN));
  // The 1600 date is refused; the 2006 value that follows is the one the key then changes.
  EXPECT_FALSE(picker.SetTime(QDateTime(QDate(1600, 12, 31), QTime(0, 0))));
  ASSERT_TRUE(picker.SetTime(QDateTime(QDate(2006, 12, 25), QTime(13, 45))));
  EXPECT_TRUE(holder.codes.empty());  // a set is no change by the user
  auto* edit = picker.findChild<QDateEdit*>();
  edit->setFocus();
  // With the day section current, Key_Up moves 25 to 26 and leaves 13:45 as it was, sending
  // exactly one DTN_DATETIMECHANGE.
  edit->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(picker.GetTime(), QDateTime(QDate(2006, 12, 26), QTime(13, 45)));
  EXPECT_EQ(holder.codes, (std::vector<int>{DTN_DATETIMECHANGE}));
  // The drop-down calendar opens with its right edge at the field's right edge.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
  QCalendarWidget* calendar = edit->calendarWidget();
  // The calendar appears asynchronously, so visibility is polled for up to 60000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 60000));
  // Both right edges are compared in global coordinates; the field's last pixel column is width -
  // 1.
  EXPECT_EQ(picker.DropDownGeometry().right(), edit->mapToGlobal(QPoint(edit->width() - 1, 0)).x());
  // The calendar's popup window is hidden so it is not left open after the test.
  calendar->window()->hide();
}

}  // namespace
