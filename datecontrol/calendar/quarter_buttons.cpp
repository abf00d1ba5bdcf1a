/*
 * Lays out four quarter buttons in one row of the calendar footer and turns a click on one of them
 * into a selection of a whole quarter. The constructor places the row from the column count and
 * window height; Draw, TrackHover and ClearHover act on all four buttons. Click reads the year
 * from the calendar's year list when one is selected, and otherwise uses the first shown month's
 * year.
 */
#include "quarter_buttons.h"

#include "calendar_icons.h"
#include "month_pick_list.h"
#include "ov_calendar.h"
#include "ui/dc.h"

using calendar_icons::kQuarterIcons;

namespace {

CCalIconButton MakeButton(CovCalendar& owner, int quarter, int x, int y) {
  return CCalIconButton(&owner, kQuarterIcons[quarter][0], kQuarterIcons[quarter][1], x, y,
                        CQuarterButtons::kButtonWidth, CQuarterButtons::kButtonHeight);
}

}  // namespace

// With two or more columns the buttons start at x 70, spaced 25 apart (70, 95, 120, 145); with one
// column they start at x 5, spaced 20 apart. All four sit 3 below the row's y.
CQuarterButtons::CQuarterButtons(CovCalendar& owner, int columns, int height)
    : m_owner(owner),
      m_label(columns > 1),
      m_x(columns > 1 ? 70 : 5),
      m_spacing(columns > 1 ? 25 : 20),
      m_y(height - CovCalendar::kFooterHeight + 2),
      m_buttons{MakeButton(owner, 0, m_x, m_y + 3), MakeButton(owner, 1, m_x + m_spacing, m_y + 3),
                MakeButton(owner, 2, m_x + 2 * m_spacing, m_y + 3), MakeButton(owner, 3, m_x + 3 * m_spacing, m_y + 3)} {}

void CQuarterButtons::Draw(ui::DC& dc, ui::COLORREF fore, const ui::Font& font, const std::string& label) const {
  if (m_label) {
    dc.SetTextColor(fore);
    dc.SelectObject(font);
    dc.TextOut(8, m_y, label);
  }
  for (const CCalIconButton& button : m_buttons) button.Draw(dc);
}

void CQuarterButtons::TrackHover(ui::Point p) {
  for (CCalIconButton& button : m_buttons) button.TrackHover(p);
}

void CQuarterButtons::ClearHover() {
  for (CCalIconButton& button : m_buttons) button.ClearHover();
}

bool CQuarterButtons::Click(ui::Point p) {
  for (int q = 0; q < 4; ++q) {
    if (!m_buttons[q].GetRect().Contains(p)) continue;
    int year = m_owner.YearList().FirstSelectedYear();
    // Without a selected year the quarter is one of the year the calendar shows first.
    if (year == 0) year = m_owner.FirstShownMonth().year();
    // Quarter q starts in month 3q+1, so q 1 of 2026 runs from 1 April to 30 June: three months
    // on, minus one day.
    const QDate start(year, 3 * q + 1, 1);
    m_owner.ApplySelection(start, start.addMonths(3).addDays(-1), true);
    return true;
  }
  return false;
}
