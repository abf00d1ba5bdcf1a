// Segments and skeleton: one per field of the display picture, as wide as the text shown,
// from one formatting pass, where the formatter put each field; huge pictures.
#include "edit_fixture.h"

namespace {

struct Seg {
  char letter;
  int begin, end;
  friend bool operator==(const Seg&, const Seg&) = default;
};

std::vector<Seg> SegsOf(const CDateEdit& e) {
  std::vector<Seg> out;
  for (const DateSegment& s : e.Segments()) out.push_back({s.letter, s.begin, s.end});
  return out;
}

struct SegmentCase {
  const char* name;
  int kind;
  const char* picture;
  double date;
  const char* text;
  const char* skeleton;
  std::vector<Seg> segments;
};

TEST_F(EditFixture, SegmentsSkeletonAndTextComeFromOneFormattingPass) {
  const SegmentCase cases[] = {
      {"short dd.MM.yyyy", 2, "dd.MM.yyyy", DateOf(2006, 5, 13), "13.05.2006", "dd.MM.yyyy",
       {{'d', 0, 2}, {'M', 3, 5}, {'y', 6, 10}}},
      {"long with names", 2, "dddd, MMMM dd, yyyy", DateOf(2006, 5, 13), "Saturday, May 13, 2006",
       "dddddddd, MMM dd, yyyy", {{'d', 0, 8}, {'M', 10, 13}, {'d', 14, 16}, {'y', 18, 22}}},
      // Time fields are measured from the time formatter's output too, and AM/PM is a marker.
      {"date and time PM", 2, "dd.MM.yyyy hh:mm tt", DateOf(2006, 5, 13, 15, 4), "13.05.2006 03:04 PM",
       "dd.MM.yyyy hh:mm tt", {{'d', 0, 2}, {'M', 3, 5}, {'y', 6, 10}, {'h', 11, 13}, {'m', 14, 16}, {'t', 17, 19}}},
      {"one-letter fields", 2, "d/M/yy H:m:s", DateOf(2006, 5, 3, 9, 5, 7), "3/5/06 9:5:7", "d/M/yy H:m:s",
       {{'d', 0, 1}, {'M', 2, 3}, {'y', 4, 6}, {'H', 7, 8}, {'m', 9, 10}, {'s', 11, 12}}},
      // Month names are never read again as fields, and "#1".."#4" stay what they are.
      {"month name stays", 2, "MMMM yyyy", DateOf(2026, 3, 7), "March 2026", "MMMMM yyyy",
       {{'M', 0, 5}, {'y', 6, 10}}},
      {"literal #1 #2", 2, "'#1 #2' dd", DateOf(2026, 3, 7), "#1 #2 07", "#1 #2 dd", {{'d', 6, 8}}},
      {"quoted letters are literal", 2, "dd 'de' MMMM", DateOf(2026, 3, 7), "07 de March", "dd de MMMMM",
       {{'d', 0, 2}, {'M', 6, 11}}},
      {"en_US short date", 0, "", DateOf(2006, 5, 13), "5/13/06", "M/dd/yy", {{'M', 0, 1}, {'d', 2, 4}, {'y', 5, 7}}},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDateEdit& e = MakeEdit(c.kind, c.picture, c.date);
    EXPECT_EQ(Text(e), c.text);
    EXPECT_EQ(e.Skeleton().toStdString(), c.skeleton);
    EXPECT_EQ(SegsOf(e), c.segments);
    EXPECT_EQ(e.GetLimitText(), int(std::string(c.skeleton).size()) + 3);
    EXPECT_EQ(e.LocaleId(), ui::LOCALE_USER_DEFAULT);
  }
}

TEST_F(EditFixture, MonthNameSegmentFollowsTheHeldMonth) {
  CDateEdit& e = MakeEdit(2, "MMMM d", DateOf(2026, 5, 1));
  EXPECT_EQ(SegsOf(e), (std::vector<Seg>{{'M', 0, 3}, {'d', 4, 5}}));
  e.SetDate(DateOf(2026, 9, 1));
  EXPECT_EQ(SegsOf(e), (std::vector<Seg>{{'M', 0, 9}, {'d', 10, 11}}));
}

TEST_F(EditFixture, EraLettersWriteNothingAndTheFieldsStayWhereTheFormatterPutThem) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  CDateEdit& e = MakeEdit(2, "ggggdd/MM/yyyy", DateOf(2026, 3, 5));
  EXPECT_EQ(Text(e), "05/03/2026");
  EXPECT_EQ(e.Skeleton().toStdString(), "dd/MM/yyyy");
  EXPECT_EQ(SegsOf(e), (std::vector<Seg>{{'d', 0, 2}, {'M', 3, 5}, {'y', 6, 10}}));
  // The text fits its skeleton: the edit keeps the user's locale.
  EXPECT_EQ(e.LocaleId(), ui::LOCALE_USER_DEFAULT);
  // Digits typed into the selected day go into the day, and the whole text selected is the
  // whole skeleton (Delete clears the date).
  e.SelectSegment(0);
  QTest::keyClicks(&e, "12");
  EXPECT_EQ(Text(e), "12/03/2026");
  EXPECT_DOUBLE_EQ(Start(), DateOf(2026, 3, 12));
  e.SetSel(0, -1);
  QTest::keyClick(&e, Qt::Key_Delete);
  EXPECT_EQ(Text(e), "");
  EXPECT_EQ(control_->GetStartDate().type(), automation::VarType::Null);
}

TEST_F(EditFixture, AHugeCustomPictureDoesNotOverflow) {
  // A picture far past 16 bits of positions; a build that froze on it would run into the
  // test's time-out.
  std::string picture;
  for (int i = 0; i < 50000; ++i) picture += "dd/";
  CDateEdit& e = MakeEdit(2, picture, DateOf(2026, 3, 7));
  ASSERT_EQ(e.Segments().size(), 50000u);
  EXPECT_EQ(e.Segments().back().begin, 49999 * 3);  // past 16 bits
  EXPECT_EQ(e.Segments().back().end, 49999 * 3 + 2);
  EXPECT_EQ(Text(e).size(), picture.size());
  // The last segment can be selected and typed into.
  e.SelectSegment(49999);
  QTest::keyClicks(&e, "09");
  EXPECT_EQ(automation::split_date(automation::Date{Start()}).day, 9);
}

}  // namespace
