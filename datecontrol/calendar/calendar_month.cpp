/*
 * Lays out one month view of the calendar grid at its row and column, and fills its 42 day cells
 * for a given first shown month. FillMonth must run before Draw, because Draw reads the month it
 * stores and each cell's date and flags. Days of the neighbouring months are shown grayed only in
 * the top-left view (days before) and the last view (days after); in other views they are hidden,
 * so that adjacent views do not repeat days.
 */
#include "calendar_month.h"

#include <QString>

#include "ui/date_picture.h"

CCalendarMonth::CCalendarMonth(int row_, int column_, const ui::Locale& locale)
    : row(row_), column(column_), m_locale(locale), m_names(locale) {
  // Column 1 gives x = 5 and column 2 gives x = 122; row 1 gives y = 14 + 130 - 125 = 19.
  x = kPitchX * column - 112;
  y = 14 + kPitchY * row - 125;
  header = {x, y, x + kWidth, y + kHeaderHeight};
  for (int w = 1; w <= 6; ++w) {
    for (int i = 0; i < 7; ++i) {
      // Week rows start at 1, so the first row of cells lies at y+34..y+48, under the day-name
      // letters. Seven 16-pixel cells make kWidth's 112, and six rows end at y+118.
      days[(w - 1) * 7 + i].rect = {x + kCellWidth * i, y + 20 + kCellHeight * w, x + kCellWidth * (i + 1),
                                    y + 20 + kCellHeight * (w + 1)};
    }
  }
}

int CCalendarMonth::ColumnOf(QDate date, int firstDayOfWeek) {
  // Qt counts from 1 for Monday to 7 for Sunday; % 7 + 1 turns Sunday into 1 and Saturday into 7.
  const int weekday = date.dayOfWeek() % 7 + 1;  // 1 Sunday ... 7 Saturday
  // With firstDayOfWeek 0, a Monday (weekday 2) gives 8, which wraps to 1. For firstDayOfWeek 0..6
  // the sum lies in 1..13, so one wrap is enough.
  int c = weekday + 6 - firstDayOfWeek;
  if (c > 7) c -= 7;
  return c;
}

QDate CCalendarMonth::ViewMonth(const CalendarFillInput& in) const {
  // Views count left to right, then down: with 2 columns, row 1 column 2 is one month on and row 2
  // column 1 is two months on.
  return in.firstShownMonth.addMonths((row - 1) * in.columns + column - 1);
}

bool CCalendarMonth::InLimits() const {
  return m_month.isValid() && m_month >= kCalendarFirstDay && m_month <= kCalendarLastDay;
}

void CCalendarMonth::FillMonth(const CalendarFillInput& in) {
  const QDate m = ViewMonth(in);
  m_month = m;
  const bool viewInLimits = InLimits();
  const int fdw = m_names.m_firstDayOfWeek;
  const bool topLeft = row == 1 && column == 1;
  const bool last = row == in.rows && column == in.columns;
  const int mcol = ColumnOf(m, fdw);
  // The first cell is the week's first day on or before day 1. The top-left view goes back a full
  // week when day 1 falls in column 1, so it always shows leading grayed days; when mcol is 3, the
  // cells start 2 days earlier.
  QDate d = (topLeft && mcol == 1) ? m.addDays(-7) : m.addDays(-(mcol - 1));
  for (CCalendarDay& cell : days) {
    cell.date = d;
    cell.visible = true;
    cell.grayed = false;
    cell.inRange = viewInLimits && d >= kCalendarFirstDay && d <= kCalendarLastDay;
    cell.selected = in.anchor && *in.anchor == d;
    if (d < m) {
      if (topLeft) cell.grayed = true; else cell.visible = false;
    } else if (d.month() > m.month() || d.year() > m.year()) {
      if (last) cell.grayed = true; else cell.visible = false;
    }
    // Days outside the calendar's range are hidden and unselected whatever the rules above
    // decided.
    if (!cell.inRange) {
      cell.visible = false;
      cell.selected = false;
    }
    const int c = ColumnOf(d, fdw);
    // Bit c-1 of workdays marks column c as working: 127 makes every day working, and 62 makes
    // columns 1 and 7 non-working.
    cell.nonWorking = ((in.workdays >> (c - 1)) & 1) == 0;
    cell.special = false;
    cell.description.clear();
    if (in.specialDays) {
      // Every cell is looked up, the grayed neighbouring days as well.
      if (auto desc = in.specialDays->Lookup(d.year(), d.month(), d.day())) {
        cell.special = true;
        cell.description = *desc;
      }
    }
    d = d.addDays(1);
  }
}

void CCalendarMonth::DrawDay(ui::DC& dc, const CCalendarDay& day, const CalendarColors& colors, QDate today) {
  if (!day.visible) return;
  // The special colour wins over the non-working one, which wins over grayed, so a grayed weekend
  // day takes the non-working colour.
  const ui::COLORREF text = day.special ? colors.special
                            : day.nonWorking ? colors.nonWorking
                            : day.grayed ? colors.grayed
                                         : colors.fore;
  // The highlight is filled first and today's frame drawn last, so both the number and the frame
  // stay visible.
  if (day.selected) dc.FillSolidRect(day.rect, colors.highlight);
  dc.SetTextColor(text);
  dc.DrawText(std::to_string(day.date.day()), day.rect, ui::DT_CENTER | ui::DT_VCENTER);
  if (day.date == today) dc.FrameRect(day.rect, ui::Brush::Solid(kTodayColor));
}

void CCalendarMonth::Draw(ui::DC& dc, const CalendarColors& colors, const ui::Font& headerFont,
                          const ui::Font& dayFont, QDate today) const {
  // A hidden view, or one whose month is outside the range, draws nothing, not even its header.
  if (!visible || !InLimits()) return;
  dc.SelectObject(headerFont);
  dc.SetTextColor(colors.fore);
  ui::DateTimeFields f;
  f.year = m_month.year();
  f.month = m_month.month();
  f.day = 1;
  dc.DrawText(ui::FormatPicture(m_locale, f, "MMMM, yyyy", ui::PictureFields::Date), header,
              ui::DT_CENTER | ui::DT_VCENTER);
  const ui::Pen old = dc.SelectObject(ui::Pen::Solid(colors.grayed));
  // Rules under the header (y+17) and under the day letters (y+32).
  dc.MoveTo(x, y + 17);
  dc.LineTo(x + kWidth, y + 17);
  dc.MoveTo(x, y + 32);
  dc.LineTo(x + kWidth, y + 32);
  dc.SelectObject(old);
  dc.SetTextColor(colors.grayed);
  for (int i = 0; i < 7; ++i) {
    // The first letter is cut and uppercased through QString, so a letter longer than one byte
    // stays whole.
    const QString name = QString::fromStdString(m_names.m_abbrevDayNames[i]);
    const std::string letter = name.left(1).toUpper().toStdString();
    dc.DrawText(letter, ui::Rect{x + kCellWidth * i, y + 18, x + kCellWidth * (i + 1), y + 31},
                ui::DT_CENTER | ui::DT_VCENTER);
  }
  dc.SelectObject(dayFont);
  for (const CCalendarDay& day : days) DrawDay(dc, day, colors, today);
}
