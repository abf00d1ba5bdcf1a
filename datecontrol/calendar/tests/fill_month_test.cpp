// FillMonth for Monday-, Sunday- and Saturday-first locales, working days and special days,
// and the drawn cells checked by pixel probes (colour precedence, today's frame, blanks).
#include "calendar_fixture.h"

#include "ui/bitmap.h"

namespace {

// Which ink a cell was drawn in: the pixel furthest from white decides.
ui::COLORREF InkOf(const ui::Bitmap& image, const ui::Rect& r) {
  ui::COLORREF best = ui::RGB(255, 255, 255);
  int bestDistance = 0;
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    for (int x = r.left + 1; x < r.right - 1; ++x) {
      const ui::COLORREF c = image.GetPixel(x, y);
      const int d = (255 - int(c & 0xFF)) + (255 - int((c >> 8) & 0xFF)) + (255 - int((c >> 16) & 0xFF));
      if (d > bestDistance) {
        bestDistance = d;
        best = c;
      }
    }
  }
  return best;
}

// The strongest channel of an ink: 'r', 'g', 'b', 'k' for black, 'w' for nothing drawn.
char Hue(ui::COLORREF c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  if (r > 200 && g > 200 && b > 200) return 'w';
  if (r < 90 && g < 90 && b < 90) return 'k';
  if (r >= g && r >= b) return 'r';
  return g >= b ? 'g' : 'b';
}

}  // namespace

struct LocaleCase {
  const char* name;
  // The first cell of the top-left view for March 2026 (1 March is a Sunday), and which
  // cell holds 1 March.
  QDate firstCell;
  int firstOfMarch;
  // Columns of Saturday 7 March and Friday 6 March, from 1.
  int saturdayColumn, fridayColumn;
};

class FillMonthLocales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(FillMonthLocales, ColumnsFirstRowAndWorkingDays) {
  const LocaleCase& c = GetParam();
  const auto found = ui::Locale::FromName(c.name);
  ASSERT_TRUE(found.has_value()) << c.name;
  const ui::Locale& locale = *found;
  CCalendarMonth view(1, 1, locale);
  CalendarFillInput in;
  in.firstShownMonth = QDate(2026, 3, 1);
  in.columns = 2;
  in.rows = 1;
  in.workdays = 31;  // the first five days of the locale's week
  view.FillMonth(in);
  EXPECT_EQ(view.days[0].date, c.firstCell) << c.name;
  EXPECT_EQ(view.days[c.firstOfMarch].date, QDate(2026, 3, 1)) << c.name;
  EXPECT_TRUE(view.days[0].grayed && view.days[0].visible);
  const int fdw = locale.FirstDayOfWeek();
  EXPECT_EQ(CCalendarMonth::ColumnOf(QDate(2026, 3, 7), fdw), c.saturdayColumn) << c.name;
  EXPECT_EQ(CCalendarMonth::ColumnOf(QDate(2026, 3, 6), fdw), c.fridayColumn) << c.name;
  // Columns 6 and 7 are the non-working ones with workdays 31.
  for (const CCalendarDay& day : view.days) {
    const int column = CCalendarMonth::ColumnOf(day.date, fdw);
    EXPECT_EQ(day.nonWorking, column >= 6) << c.name << " " << day.date.toString().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FillMonthLocales,
    ::testing::Values(
        // Sunday first: 1 March is in column 1, so a whole week of February comes first.
        LocaleCase{"en_US", QDate(2026, 2, 22), 7, 7, 6},
        // Monday first: Saturday and Sunday are columns 6 and 7.
        LocaleCase{"de_DE", QDate(2026, 2, 23), 6, 6, 5},
        // Saturday first: Friday is the last column.
        LocaleCase{"ar_EG", QDate(2026, 2, 28), 1, 1, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillMonthViews, InnerAndLastViewsBlankOrGrayTheirNeighbours) {
  const ui::Locale locale = *ui::Locale::FromName("en_US");
  CalendarFillInput in;
  in.firstShownMonth = QDate(2026, 3, 1);
  in.columns = 2;
  in.rows = 1;
  CCalendarMonth first(1, 1, locale), last(1, 2, locale);
  first.FillMonth(in);
  last.FillMonth(in);
  // March's view: the days after the month are blank (not the last view).
  for (const CCalendarDay& d : first.days) {
    if (d.date > QDate(2026, 3, 31)) { EXPECT_FALSE(d.visible); }
  }
  // April's view: 1 April is a Wednesday; before it blank, after it grayed.
  EXPECT_EQ(last.days[3].date, QDate(2026, 4, 1));
  EXPECT_FALSE(last.days[0].visible);
  EXPECT_TRUE(last.days[41].visible && last.days[41].grayed);
  // In the top-left view a month not starting in column 1 shows the previous month grayed.
  in.firstShownMonth = QDate(2026, 4, 1);
  first.FillMonth(in);
  EXPECT_TRUE(first.days[0].grayed && first.days[0].visible);
  EXPECT_EQ(first.days[3].date, QDate(2026, 4, 1));
}

TEST(FillMonthViews, SpecialDaysByTheSubstringRule) {
  const ui::Locale locale = *ui::Locale::FromName("en_US");
  const CSpecialDayIndex index("2026-03-10 Board meeting |2026-03-12 see also 2026-03-20 moved here|2026-03-25|");
  CalendarFillInput in;
  in.firstShownMonth = QDate(2026, 3, 1);
  in.specialDays = &index;
  CCalendarMonth view(1, 1, locale);
  view.FillMonth(in);
  auto cell = [&](int day) {
    for (const CCalendarDay& d : view.days) if (d.date == QDate(2026, 3, day)) return d;
    return CCalendarDay{};
  };
  EXPECT_TRUE(cell(10).special);
  EXPECT_EQ(cell(10).description, "Board meeting");
  EXPECT_TRUE(cell(12).special);
  // A key inside another entry's description marks that day, described by what follows it.
  EXPECT_TRUE(cell(20).special);
  EXPECT_EQ(cell(20).description, "moved here");
  EXPECT_TRUE(cell(25).special);
  EXPECT_EQ(cell(25).description, "");
  EXPECT_FALSE(cell(11).special);
}

using Painting = CalendarFixture;

TEST_F(Painting, CellColoursFollowThePrecedenceAndTodayIsFramed) {
  Ctl().m_calendarXPStyle = false;
  Ctl().m_calendarBackColor = 0xFFFFFF;
  Ctl().m_calendarForeColor = 0x000000;          // black
  Ctl().m_calendarGrayedColor = ui::RGB(0, 170, 0);  // green
  Ctl().m_nonWorkingDayColor = ui::RGB(0, 0, 255);    // blue
  Ctl().m_specialDayColor = ui::RGB(255, 0, 0);       // red
  Ctl().m_workdays = 0b0111110;  // Sunday-first: Sunday and Saturday off
  Ctl().m_specialDays = "2026-03-14 Party (also a Saturday)|2026-03-11 Audit|";
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(2026, 3, 18)}));
  Open(CovCalendar::TargetStart);
  const ui::Bitmap image = Cal().Render();
  struct Case { QDate day; char hue; const char* why; };
  for (const Case c : {
           Case{QDate(2026, 3, 11), 'r', "special"},
           Case{QDate(2026, 3, 14), 'r', "special over non-working"},
           Case{QDate(2026, 3, 21), 'b', "non-working"},
           Case{QDate(2026, 2, 28), 'b', "grayed but non-working"},
           Case{QDate(2026, 2, 26), 'g', "grayed"},
           Case{QDate(2026, 3, 10), 'k', "plain"},
       }) {
    const CCalendarDay* cell = CellOf(0, c.day);
    ASSERT_NE(cell, nullptr) << c.why;
    EXPECT_EQ(Hue(InkOf(image, cell->rect)), c.hue) << c.why;
  }
  // The selected day is filled with the highlight colour.
  const CCalendarDay* selected = CellOf(0, QDate(2026, 3, 18));
  ASSERT_TRUE(selected->selected);
  EXPECT_EQ(image.GetPixel(selected->rect.left + 1, selected->rect.top + 1),
            CovDateCtrl::TranslateColor(Ctl().m_calendarHighlightColor));
  // Today's frame is RGB(180, 0, 0) all round.
  const CCalendarDay* today = CellOf(0, QDate(2026, 3, 7));
  EXPECT_EQ(image.GetPixel(today->rect.left, today->rect.top), ui::RGB(180, 0, 0));
  EXPECT_EQ(image.GetPixel(today->rect.right - 1, today->rect.bottom - 1), ui::RGB(180, 0, 0));
  // A blank cell of an inner view: nothing drawn.
  const CCalendarDay* blank = CellOf(0, QDate(2026, 4, 2));
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(blank->visible);
  EXPECT_EQ(Hue(InkOf(image, blank->rect)), 'w');
}

TEST_F(Painting, SelectedTabIsFloodFilledIntoTheBody) {
  Ctl().m_calendarXPStyle = false;
  Open(CovCalendar::TargetStart);
  const ui::Bitmap image = Cal().Render();
  const ui::COLORREF back = CovDateCtrl::TranslateColor(Ctl().m_calendarBackColor);
  const ui::COLORREF highlight = CovDateCtrl::TranslateColor(Ctl().m_calendarHighlightColor);
  const ui::Rect day = Cal().Tabs()[0].rect, month = Cal().Tabs()[1].rect;
  // The current (day) tab takes the back colour, the other keeps the highlight.
  EXPECT_EQ(image.GetPixel(day.left + 2, day.bottom - 1), back);
  EXPECT_EQ(image.GetPixel(month.right - 4, month.bottom - 2), highlight);
  // The band beside the tabs is highlight.
  EXPECT_EQ(image.GetPixel(50, 7), highlight);
}
