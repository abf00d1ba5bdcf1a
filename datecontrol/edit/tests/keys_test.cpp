// The keys of the edit through real key events: stepping between segments, spinning a field,
// adding days, today, clearing, Enter; and the character of each key the steps depend on.
#include "edit_fixture.h"
#include "ui/keys.h"

namespace {

// Steps through "10.04.2006", whose segments cover the character ranges 0-2, 3-5 and 6-10.
TEST_F(EditFixture, RightLeftAndTheSeparatorKeyCommitAndStepWithWrapping) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  // The locale changes after the edit is made; the Period key must then act as the separator key.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // separator "."
  struct Step { Qt::Key key; int segment; std::pair<int, int> sel; };
  // Traced from day: Right to month, Period to year, Right on year wraps to day, Left on day wraps
  // to year, Left to month, and Slash also steps, to year.
  const Step steps[] = {
      {Qt::Key_Right, 1, {3, 5}}, {Qt::Key_Period, 2, {6, 10}}, {Qt::Key_Right, 0, {0, 2}},
      {Qt::Key_Left, 2, {6, 10}}, {Qt::Key_Left, 1, {3, 5}}, {Qt::Key_Slash, 2, {6, 10}},
  };
  for (const Step& s : steps) {
    QTest::keyClick(&e, s.key);
    EXPECT_EQ(e.GetCurrentSegment(), s.segment);
    EXPECT_EQ(Sel(e), s.sel);
  }
  // A pending digit is committed by the step; a rejected one keeps the segment.
  e.SelectSegment(0);
  // The pending 5 in the day is committed as 05 by the Right step, which then moves to the month.
  QTest::keyClick(&e, Qt::Key_5);
  QTest::keyClick(&e, Qt::Key_Right);
  EXPECT_EQ(Text(e), "05.04.2006");
  EXPECT_EQ(e.GetCurrentSegment(), 1);
  e.SelectSegment(2);
  // The fourth digit completes the year 1500, which is rejected, so neither the text nor the
  // segment changes.
  QTest::keyClicks(&e, "150");
  QTest::keyClick(&e, Qt::Key_0);  // 1500: rejected, stays
  EXPECT_EQ(e.GetCurrentSegment(), 2);
  EXPECT_EQ(Text(e), "05.04.2006");
}

struct SpinCase {
  const char* name;
  const char* picture;
  double start;
  int segment;
  Qt::Key key;
  double expected;  // 0: nothing changes
};

// Up lowers the field and Down raises it: Up on the 13th of May gives April, and Down on 09:00 AM
// gives 21:00.
TEST_F(EditFixture, UpAndDownSpinTheSelectedFieldWithoutWrapping) {
  const SpinCase cases[] = {
      {"up on the 1st stays", "dd.MM.yyyy", DateOf(2006, 5, 1), 0, Qt::Key_Up, 0},
      {"down on the 31st stays", "dd.MM.yyyy", DateOf(2006, 5, 31), 0, Qt::Key_Down, 0},
      {"down on the 13th", "dd.MM.yyyy", DateOf(2006, 5, 13), 0, Qt::Key_Down, DateOf(2006, 5, 14)},
      {"up on the month", "dd.MM.yyyy", DateOf(2006, 5, 13), 1, Qt::Key_Up, DateOf(2006, 4, 13)},
      {"down on December stays", "dd.MM.yyyy", DateOf(2006, 12, 13), 1, Qt::Key_Down, 0},
      {"down on the year", "dd.MM.yyyy", DateOf(2006, 5, 13), 2, Qt::Key_Down, DateOf(2007, 5, 13)},
      {"AM/PM moves 12 hours", "hh:mm tt", DateOf(2006, 5, 13, 9, 0), 2, Qt::Key_Down, DateOf(2006, 5, 13, 21, 0)},
      {"PM does not pass midnight", "hh:mm tt", DateOf(2006, 5, 13, 21, 0), 2, Qt::Key_Down, 0},
      {"minutes up", "HH:mm", DateOf(2006, 5, 13, 9, 1), 1, Qt::Key_Up, DateOf(2006, 5, 13, 9, 0)},
      {"minutes do not go below 0", "HH:mm", DateOf(2006, 5, 13, 9, 0), 1, Qt::Key_Up, 0},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDateEdit& e = MakeEdit(2, c.picture, c.start);
    e.SelectSegment(c.segment);
    QTest::keyClick(&e, c.key);
    // When expected is 0, the date must stay at the start value and no Change may fire.
    EXPECT_DOUBLE_EQ(Start(), c.expected != 0 ? c.expected : c.start);
    EXPECT_EQ(Events("Change"), c.expected != 0 ? 1 : 0);
    EXPECT_EQ(e.GetCurrentSegment(), c.segment);
  }
  // Only a selection that is exactly the segment spins.
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 5, 13));
  // The selection covers one of the day's two characters, so it is not the segment and Down leaves
  // the date alone.
  e.SetSel(0, 1);
  QTest::keyClick(&e, Qt::Key_Down);
  EXPECT_DOUBLE_EQ(Start(), DateOf(2006, 5, 13));
}

TEST_F(EditFixture, PlusAndMinusAddDaysFromAnySegmentAndFromTodayWhenEmpty) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 3, 1));
  e.SelectSegment(2);
  // Minus takes one day from 1 March 2006 even with the year selected; 2006 is no leap year, so
  // the result is 28 February.
  QTest::keyClick(&e, Qt::Key_Minus);
  EXPECT_EQ(Text(e), "28.02.2006");
  EXPECT_EQ(e.GetCurrentSegment(), 2);
  // Keypad plus and plain plus each add a day, 28.02 to 01.03 to 02.03, which makes three Changes
  // counting the minus.
  QTest::keyClick(&e, Qt::Key_Plus, Qt::KeypadModifier);
  QTest::keyClick(&e, Qt::Key_Plus);
  EXPECT_EQ(Text(e), "02.03.2006");
  EXPECT_EQ(Events("Change"), 3);

  // Date 0.0 is the empty edit, so Plus and Minus count from the fixture's clock.
  CDateEdit& empty = MakeEdit(2, "dd.MM.yyyy", 0.0);
  QTest::keyClick(&empty, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(Start(), DateOf(2026, 3, 8));  // today is 7 March 2026
  CDateEdit& empty2 = MakeEdit(2, "dd.MM.yyyy", 0.0);
  QTest::keyClick(&empty2, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(Start(), DateOf(2026, 3, 6));
}

TEST_F(EditFixture, WithTheSeparatorMinusTheMinusKeyOnlySteps) {
  // In this locale the date separator is the minus character, so Minus with or without the keypad
  // modifier moves to the next segment and leaves the date.
  QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
  ASSERT_EQ(ui::Locale::UserDefault().DateSeparator(), "-");
  CDateEdit& e = MakeEdit(2, "dd-MM-yyyy", DateOf(2006, 3, 1));
  for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
    e.SelectSegment(0);
    QTest::keyClick(&e, Qt::Key_Minus, m);
    EXPECT_EQ(e.GetCurrentSegment(), 1);
    EXPECT_EQ(Text(e), "01-03-2006");
  }
  // Plus still adds a day, 01-03 to 02-03, which is the only Change in this test.
  QTest::keyClick(&e, Qt::Key_Plus);
  EXPECT_EQ(Text(e), "02-03-2006");
  EXPECT_EQ(Events("Change"), 1);
}

TEST_F(EditFixture, CtrlSemicolonSetsTodayAndClearingTheWholeTextEmptiesTheDate) {
  // The property is set before MakeEdit, so the edit is created with a check box, as the
  // assertions below need.
  control_->m_checkBox = true;
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  ASSERT_TRUE(e.Check().IsWindow());
  EXPECT_TRUE(e.Check().GetCheck());
  e.SelectSegment(2);
  // Ctrl+; puts today, 7 March 2026, from the fixed clock, selects segment 0 and fires one Change.
  QTest::keyClick(&e, Qt::Key_Semicolon, Qt::ControlModifier);
  EXPECT_EQ(Text(e), "07.03.2026");
  EXPECT_EQ(e.GetCurrentSegment(), 0);
  EXPECT_EQ(Events("Change"), 1);

  for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
    // Each pass first sets today again, so that Backspace or Delete on the whole selection clears
    // a real date, nulls StartDate and unchecks the box.
    QTest::keyClick(&e, Qt::Key_Semicolon, Qt::ControlModifier);
    e.SetSel(0, -1);
    QTest::keyClick(&e, key);
    EXPECT_EQ(Text(e), "");
    EXPECT_TRUE(control_->GetStartDate().is_null());
    EXPECT_FALSE(e.Check().GetCheck());
  }
  // Typing into the empty edit sets today first and checks the box.
  QTest::keyClicks(&e, "09");
  // The typed 09 lands in the day of today's date, giving 09.03.2026.
  EXPECT_EQ(Text(e), "09.03.2026");
  EXPECT_TRUE(e.Check().GetCheck());
}

TEST_F(EditFixture, EnterCommitsAndKeepsTheSegmentOtherKeysAreSwallowed) {
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  e.SelectSegment(1);
  // The 7 stays pending in the month until Return commits it as 07, and the month range 3-5 stays
  // selected afterwards.
  QTest::keyClick(&e, Qt::Key_7);
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(Text(e), "10.07.2006");
  EXPECT_EQ(Sel(e), std::make_pair(3, 5));
  // With a segment selected, letters, Space, Home, End and Delete leave the text as it is, so the
  // one Change comes from the Return.
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete}) {
    QTest::keyClick(&e, key);
    EXPECT_EQ(Text(e), "10.07.2006");
  }
  EXPECT_EQ(Events("Change"), 1);
}

// Each virtual key maps to the unshifted character on a US keyboard: numpad digits to digits,
// VK_OEM_PLUS to '=', and keys with no character, such as the arrows, F5 and Shift, to 0.
TEST(CharacterOfKey, UsKeyboardCharacters) {
  const std::pair<std::uint32_t, std::uint32_t> table[] = {
      {'7', '7'}, {'Q', 'Q'}, {ui::VK_NUMPAD0 + 3, '3'}, {ui::VK_OEM_PERIOD, '.'}, {ui::VK_OEM_MINUS, '-'},
      {ui::VK_SUBTRACT, '-'}, {ui::VK_OEM_2, '/'}, {ui::VK_DIVIDE, '/'}, {ui::VK_OEM_1, ';'},
      {ui::VK_OEM_PLUS, '='}, {ui::VK_ADD, '+'}, {ui::VK_OEM_COMMA, ','}, {ui::VK_OEM_5, '\\'},
      {ui::VK_OEM_7, '\''}, {ui::VK_SPACE, ' '}, {ui::VK_RIGHT, 0}, {ui::VK_F5, 0}, {ui::VK_SHIFT, 0},
  };
  // The key code goes into the failure message to show which row failed.
  for (const auto& [vk, ch] : table) EXPECT_EQ(ui::CharacterOfKey(vk), ch) << "vk " << vk;
}

}  // namespace
