// Typing digits into segments through real keys: the commit rules, the day and month rules,
// the year rules, the clamps, and what a rejected input shows.
#include "edit_fixture.h"

namespace {

// One typing case: the picture, the starting date, the segment selected before typing, and the
// keys pressed.
struct TypeCase {
  const char* name;
  const char* picture;
  double start;
  int segment;
  const char* keys;  // digits; a trailing '\t' is the Tab key
  // Zero is the rejection sentinel, so no accepted case can expect date 0.
  double expected;   // 0 when the input is rejected and the date stays
  const char* text;  // what the edit shows afterwards
};

TEST_F(EditFixture, TypedDigitsCommitByTheRulesOfTheirField) {
  const TypeCase cases[] = {
      {"31 in April gives May 31", "dd.MM.yyyy", DateOf(2006, 4, 10), 0, "31", DateOf(2006, 5, 31), "31.05.2006"},
      {"February of a common year", "dd.MM.yyyy", DateOf(2006, 3, 31), 1, "02", DateOf(2006, 2, 28), "28.02.2006"},
      {"February of a leap year", "dd.MM.yyyy", DateOf(2008, 3, 31), 1, "02", DateOf(2008, 2, 29), "29.02.2008"},
      {"day 00 is the 1st", "dd.MM.yyyy", DateOf(2006, 4, 10), 0, "00", DateOf(2006, 4, 1), "01.04.2006"},
      {"month 13 is December", "dd.MM.yyyy", DateOf(2006, 4, 10), 1, "13", DateOf(2006, 12, 10), "10.12.2006"},
      {"two-digit year and Tab", "dd.MM.yyyy", DateOf(2006, 4, 10), 2, "26\t", DateOf(2026, 4, 10), "10.04.2026"},
      {"three-digit year and Tab", "dd.MM.yyyy", DateOf(2006, 4, 10), 2, "150\t", DateOf(2150, 4, 10), "10.04.2150"},
      {"1500 is rejected", "dd.MM.yyyy", DateOf(2006, 4, 10), 2, "1500", 0, "10.04.2006"},
      {"1601 is taken", "dd.MM.yyyy", DateOf(2006, 4, 10), 2, "1601", DateOf(1601, 4, 10), "10.04.1601"},
      {"hour 25 is rejected", "dd.MM.yyyy HH:mm", DateOf(2006, 4, 10, 9, 30), 3, "25", 0, "10.04.2006 09:30"},
      {"hour 23", "dd.MM.yyyy HH:mm", DateOf(2006, 4, 10, 9, 30), 3, "23", DateOf(2006, 4, 10, 23, 30), "10.04.2006 23:30"},
      {"minute 75 becomes 0", "dd.MM.yyyy HH:mm", DateOf(2006, 4, 10, 9, 30), 4, "75", DateOf(2006, 4, 10, 9, 0), "10.04.2006 09:00"},
      {"second 60 becomes 0", "HH:mm:ss", DateOf(2006, 4, 10, 9, 30, 15), 2, "60", DateOf(2006, 4, 10, 9, 30, 0), "09:30:00"},
      {"one-letter day takes two digits", "d.M.yyyy", DateOf(2006, 4, 1), 0, "17", DateOf(2006, 4, 17), "17.4.2006"},
      {"one digit and Tab", "d.M.yyyy", DateOf(2006, 4, 1), 1, "9\t", DateOf(2006, 9, 1), "1.9.2006"},
      {"AM/PM takes no digits", "hh:mm tt", DateOf(2006, 4, 1, 15, 0), 2, "12", 0, "03:00 PM"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDateEdit& e = MakeEdit(2, c.picture, c.start);
    e.SelectSegment(c.segment);
    // Qt::Key_0 to Qt::Key_9 are consecutive codes, so a digit's offset from '0' gives its key.
    for (const char* k = c.keys; *k; ++k) {
      if (*k == '\t') QTest::keyClick(&e, Qt::Key_Tab);
      else QTest::keyClick(&e, Qt::Key(Qt::Key_0 + (*k - '0')), Qt::NoModifier);
    }
    // A rejected input must leave the start date exactly as it was.
    const double want = c.expected != 0 ? c.expected : c.start;
    EXPECT_DOUBLE_EQ(Start(), want);
    EXPECT_DOUBLE_EQ(e.GetDate(), want);
    EXPECT_EQ(Text(e), c.text);
    // An accepted input gives exactly one Change event and one change notice, and a rejected one
    // gives neither. In both cases no typed digits stay pending and the modified flag is cleared.
    EXPECT_EQ(Events("Change"), c.expected != 0 ? 1 : 0);
    EXPECT_EQ(site_.changes.size(), c.expected != 0 ? 1u : 0u);
    EXPECT_EQ(e.TypedCount(), 0);
    EXPECT_FALSE(e.GetModify());
  }
}

// Two digits fill the two-digit day, which commits it and selects the month at (3, 5). "06" then
// commits the month and moves on to the year. "1500" is rejected, so the year stays selected and
// only two Changes are counted.
TEST_F(EditFixture, AFullSegmentStepsToTheNextOneARejectedOneStays) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  e.SelectSegment(0);
  QTest::keyClicks(&e, "15");
  EXPECT_EQ(e.GetCurrentSegment(), 1);
  EXPECT_EQ(Sel(e), std::make_pair(3, 5));
  QTest::keyClicks(&e, "06");
  QTest::keyClicks(&e, "1500");  // rejected: the year stays selected
  EXPECT_EQ(e.GetCurrentSegment(), 2);
  EXPECT_EQ(Sel(e), std::make_pair(6, 10));
  EXPECT_EQ(Text(e), "15.06.2006");
  EXPECT_EQ(Events("Change"), 2);
}

// Segments 0 and 1 are the weekday and month names, so a digit there changes nothing. Day 20 in
// 2007 then shows as a Sunday.
TEST_F(EditFixture, DigitsAreRefusedInDayAndMonthNames) {
  CDateEdit& e = MakeEdit(2, "dddd, MMMM dd, yyyy", DateOf(2006, 5, 13));
  for (int segment : {0, 1}) {
    e.SelectSegment(segment);
    QTest::keyClick(&e, Qt::Key_5);
    EXPECT_EQ(Text(e), "Saturday, May 13, 2006");
    EXPECT_EQ(e.TypedCount(), 0);
  }
  e.SelectSegment(2);
  QTest::keyClicks(&e, "20");
  e.SelectSegment(3);
  QTest::keyClicks(&e, "2007");
  EXPECT_EQ(Text(e), "Sunday, May 20, 2007");
  EXPECT_DOUBLE_EQ(Start(), DateOf(2007, 5, 20));
}

TEST_F(EditFixture, EscapeDiscardsTheTypedDigitAndLosingTheFocusLaterAppliesNothing) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  e.SelectSegment(0);
  QTest::keyClick(&e, Qt::Key_2);
  // A single pending digit is shown on its own, so the day reads "2" before it commits.
  EXPECT_EQ(Text(e), "2.04.2006");
  EXPECT_TRUE(e.GetModify());
  // Escape puts back the committed text and selects the day again, so the later focus loss has
  // nothing to apply.
  QTest::keyClick(&e, Qt::Key_Escape);
  EXPECT_EQ(Text(e), "10.04.2006");
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));
  other_.SetFocus();
  EXPECT_DOUBLE_EQ(Start(), DateOf(2006, 4, 10));
  EXPECT_EQ(Events("Change"), 0);
}

TEST_F(EditFixture, BackspaceTakesBackATypedDigitAndLosingTheFocusCommits) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  e.SelectSegment(2);
  QTest::keyClicks(&e, "19");
  // Backspace takes back only the last digit, so the "1" stays pending.
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(e.TypedCount(), 1);
  QTest::keyClick(&e, Qt::Key_8);
  EXPECT_EQ(Text(e), "10.04.18");
  // On focus loss the pending "18" commits as a two-digit year, 2018, and the current segment
  // returns to 0.
  other_.SetFocus();
  EXPECT_DOUBLE_EQ(Start(), DateOf(2018, 4, 10));
  EXPECT_EQ(e.GetCurrentSegment(), 0);
  EXPECT_EQ(Events("Change"), 1);
}

// Date 0.0 shows an empty edit. Typing a day into it takes the month and year from the fixture's
// today, March 2026.
TEST_F(EditFixture, DigitsIntoAnEmptyEditStartFromToday) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", 0.0);
  EXPECT_EQ(Text(e), "");
  QTest::keyClicks(&e, "12");
  EXPECT_EQ(Text(e), "12.03.2026");
  EXPECT_DOUBLE_EQ(Start(), DateOf(2026, 3, 12));
}

TEST_F(EditFixture, ARefusedRequestEditLeavesTheControlAndShowsItsValueAgain) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  site_.refuse = true;
  e.SelectSegment(0);
  QTest::keyClicks(&e, "20");
  // The edit asks the site before writing dispid 1, and the refusal means the date is never
  // written. Writes from the end edit use dispid 2.
  EXPECT_EQ(site_.requestEdits, (std::vector<automation::DispId>{1}));
  EXPECT_TRUE(site_.changes.empty());
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_DOUBLE_EQ(Start(), DateOf(2006, 4, 10));
  EXPECT_EQ(Text(e), "10.04.2006");
}

TEST_F(EditFixture, TheEndEditWritesEndDate) {
  // The range type must be set before the edit with id 2 is made, so that it acts as the end edit.
  control_->m_controlType = CovDateCtrl::dtcDateRange;
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10), 2);
  e.SelectSegment(0);
  QTest::keyClicks(&e, "20");
  EXPECT_DOUBLE_EQ(control_->EndDateValue(), DateOf(2006, 4, 20));
  EXPECT_EQ(site_.changes, (std::vector<automation::DispId>{2}));
}

TEST(DateEditRules, MonthForDayAndDayForMonth) {
  struct Case { int day, month, year, month_for_day, day_for_month; };
  // MonthForDay moves the month forward when the day does not fit: 31 April 2006 gives 5.
  // DayForMonth clamps instead: 31 April gives 30, and 30 February 2006 gives 28. December never
  // rolls into the next year: 31 November gives month 12 and day 30.
  const Case cases[] = {
      {27, 4, 2006, 4, 27}, {31, 4, 2006, 5, 30}, {30, 2, 2006, 3, 28}, {29, 2, 2006, 3, 29},
      {29, 2, 2008, 2, 29}, {31, 2, 2008, 3, 29}, {31, 1, 2006, 1, 31}, {31, 11, 2006, 12, 30},
      {31, 12, 2006, 12, 31}, {31, 9, 2006, 10, 30}, {28, 2, 2006, 2, 28},
  };
  for (const Case& c : cases) {
    // The trace names the case as day.month.year.
    SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year));
    EXPECT_EQ(CDateEdit::MonthForDay(c.day, c.month, c.year), c.month_for_day);
    EXPECT_EQ(CDateEdit::DayForMonth(c.day, c.month, c.year), c.day_for_month);
  }
}

}  // namespace

namespace {

// A paste reaches the edit as a put of the control's date: it shows, but fires no Change and
// no notice, and leaves the edit unmodified, also in the middle of typing.
TEST_F(EditFixture, APutShowsInTheEditWithoutChangeNoticeOrModifiedFlag) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  e.SelectSegment(1);
  QTest::keyClick(&e, Qt::Key_1);
  // The put arrives while the month digit is still pending. The put discards that digit and
  // selects the first segment.
  control_->SetStartDate(automation::Variant{"2007-12-24"});
  EXPECT_EQ(Text(e), "24.12.2007");
  EXPECT_FALSE(e.GetModify());
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_TRUE(site_.changes.empty());
  EXPECT_TRUE(site_.requestEdits.empty());
  // The digit typed before the put is gone: losing the focus applies nothing.
  other_.SetFocus();
  // The put's date stays, because no typed digit is left to commit.
  EXPECT_DOUBLE_EQ(Start(), DateOf(2007, 12, 24));
  EXPECT_EQ(Events("Change"), 0);
}

}  // namespace
