// Clicks and focus through real mouse and focus events: which segment a click selects, double
// and right clicks, and what focus changes commit.
#include "edit_fixture.h"

namespace {

// A point over the left half of character i (the nearest boundary is then i).
QPoint OverCharacter(CDateEdit& e, int i) {
  const int width = e.GetClientRect().Width();
  int x = 0;
  while (x < width && e.CharFromPos({x, 8}) <= i) ++x;  // first x nearer to i + 1
  int left = x;
  while (left > 0 && e.CharFromPos({left - 1, 8}) > i - 1) --left;  // first x nearer to i
  return {(left + x) / 2 - 1, 8};
}

TEST_F(EditFixture, AClickSelectsTheSegmentUnderThePointerOrTheOneToItsLeft) {
  struct Case { const char* name; const char* picture; int character; int segment; };
  const Case cases[] = {
      {"day", "dd.MM.yyyy", 1, 0},
      {"separator after the day", "dd.MM.yyyy", 2, 0},
      {"month", "dd.MM.yyyy", 4, 1},
      {"year", "dd.MM.yyyy", 8, 2},
      {"literal before the first field", "'on' dd.MM.yyyy", 0, 0},
      {"literal between fields", "dd' of 'MM", 4, 0},
      // Era letters write nothing: the fields are where the text shows them.
      {"day after era letters", "ggggdd/MM/yyyy", 1, 0},
      {"month after era letters", "ggggdd/MM/yyyy", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDateEdit& e = MakeEdit(2, c.picture, DateOf(2006, 4, 10));
    e.SelectSegment(2 % int(e.Segments().size()));
    QTest::mouseClick(&e, Qt::LeftButton, {}, OverCharacter(e, c.character));
    EXPECT_EQ(e.GetCurrentSegment(), c.segment);
    const DateSegment& s = e.Segments()[std::size_t(c.segment)];
    EXPECT_EQ(Sel(e), std::make_pair(s.begin, s.end));
    EXPECT_EQ(Events("Click"), 1);
  }
  // Past the end of the text: the last segment.
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(e.GetClientRect().Width() - 5, 8));
  EXPECT_EQ(e.GetCurrentSegment(), 2);
}

TEST_F(EditFixture, AClickCommitsPendingDigitsFirst) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  e.SelectSegment(0);
  QTest::keyClick(&e, Qt::Key_3);
  QTest::mouseClick(&e, Qt::LeftButton, {}, OverCharacter(e, 7));
  EXPECT_EQ(Text(e), "03.04.2006");
  EXPECT_EQ(e.GetCurrentSegment(), 2);
  EXPECT_EQ(Events("Change"), 1);
}

TEST_F(EditFixture, DoubleClickSelectsEverythingRightClickFiresNoClick) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  QTest::mouseDClick(&e, Qt::LeftButton, {}, OverCharacter(e, 4));
  EXPECT_EQ(Sel(e), std::make_pair(0, 10));
  EXPECT_EQ(Events("DblClick"), 1);
  // Backspace now clears the date.
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(Text(e), "");
  events_.clear();
  QTest::mouseClick(&e, Qt::RightButton, {}, QPoint(20, 8));
  EXPECT_EQ(Events("Click"), 0);
}

TEST_F(EditFixture, LosingTheFocusCommitsAndGettingItSelectsTheCurrentSegment) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  e.SelectSegment(1);
  QTest::keyClick(&e, Qt::Key_8);
  other_.SetFocus();
  EXPECT_DOUBLE_EQ(Start(), DateOf(2006, 8, 10));
  EXPECT_EQ(e.GetCurrentSegment(), 0);
  e.SetFocus();
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));
}

}  // namespace

namespace {

// The control's adapter with the calendar's opening recorded, as the pop-up will receive it.
class CalendarRecordingOwner : public CDateEditCtrlOwner {
 public:
  using CDateEditCtrlOwner::CDateEditCtrlOwner;
  void OpenCalendar(int which, ui::Point anchor) override {
    opened_for = which;
    opened_at = anchor;
  }
  int opened_for = 0;
  ui::Point opened_at{};
};

TEST_F(EditFixture, ARightClickOpensTheCalendarBelowTheEditsLeftEdge) {
  auto owner = std::make_unique<CalendarRecordingOwner>(*control_);
  CalendarRecordingOwner* record = owner.get();
  CDateEdit edit(std::move(owner), 2);
  edit.SetFormat(2, "dd.MM.yyyy");
  edit.SetDate(DateOf(2006, 4, 10));
  ASSERT_TRUE(edit.CreateEdit(&host_, ui::Rect::FromSize(10, 10, 240, 22)));
  EXPECT_EQ(edit.GetDlgCtrlID(), 2);
  QTest::mouseClick(&edit, Qt::RightButton, {}, QPoint(30, 8));
  const ui::Rect screen = edit.ClientToScreen(edit.GetClientRect());
  EXPECT_EQ(record->opened_for, 2);
  EXPECT_EQ(record->opened_at.x, screen.left);
  EXPECT_EQ(record->opened_at.y, screen.bottom - 14);
  EXPECT_EQ(Events("Click"), 0);
}

}  // namespace
