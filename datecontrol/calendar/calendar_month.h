// CCalendarMonth: one month view of the calendar's grid: its layout, the 42 day cells it
// fills (FillMonth) and its drawing.
#pragma once

#include <array>
#include <optional>

#include <QDate>

#include "calendar_day.h"
#include "locale_names.h"
#include "special_days.h"
#include "ui/color.h"
#include "ui/dc.h"
#include "ui/locale.h"

// What FillMonth reads from the calendar and the control.
struct CalendarFillInput {
  QDate firstShownMonth;          // day 1 of the top-left view's month
  int columns = 2, rows = 1;
  int workdays = 127;             // bit 0: the locale's first day of the week
  const CSpecialDayIndex* specialDays = nullptr;
  std::optional<QDate> anchor;    // the selected day, by calendar day
};

// The days the calendar shows and takes at both ends, for clicks, keys, arrows and pick lists
// alike: 1 January 1601 to 31 December 9999.
inline const QDate kCalendarFirstDay{1601, 1, 1};
inline const QDate kCalendarLastDay{9999, 12, 31};

struct CalendarColors {
  ui::COLORREF fore = 0, grayed = 0, highlight = 0, back = 0;
  ui::COLORREF nonWorking = 180, special = 180;
};

class CCalendarMonth {
 public:
  static constexpr int kPitchX = 117, kPitchY = 130, kWidth = 112, kHeaderHeight = 17;
  static constexpr int kCellWidth = 16, kCellHeight = 14;
  // Today's frame in the grid, and the today footer under the pointer.
  static constexpr ui::COLORREF kTodayColor = ui::RGB(180, 0, 0);

  // Row and column from 1.
  CCalendarMonth(int row, int column, const ui::Locale& locale);

  // Column 1..7 of a date: 1 for the locale's first day of the week.
  static int ColumnOf(QDate date, int firstDayOfWeek);
  // The view's month: day 1 of the first shown month advanced by the view's place.
  QDate ViewMonth(const CalendarFillInput& in) const;
  // The view's month lies inside the calendar's days; a view outside them is left empty.
  bool InLimits() const;
  void FillMonth(const CalendarFillInput& in);
  void Draw(ui::DC& dc, const CalendarColors& colors, const ui::Font& headerFont, const ui::Font& dayFont,
            QDate today) const;
  static void DrawDay(ui::DC& dc, const CCalendarDay& day, const CalendarColors& colors, QDate today);

  bool visible = true;
  int row, column;
  int x, y;
  ui::Rect header;
  std::array<CCalendarDay, 42> days;

 private:
  ui::Locale m_locale;
  CLocaleNames m_names;
  QDate m_month;
};
