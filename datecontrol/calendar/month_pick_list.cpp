/*
 * Provides the calendar's month and year pick lists. Each fills its list box with pointers to its
 * own name strings and preselects the entry of the first shown month. On a pick, it hands its
 * owner the date range that covers the selected entries. The month list reads the year list's
 * selection, so a year picked first sets the year of a month pick.
 */
#include "month_pick_list.h"

#include "ov_calendar.h"

namespace {

// The one-column lists sit side by side, 58 wide, matching the narrow arrows; the wide layout
// gives each list 110.
ui::Rect MonthListRect(int columns) { return columns > 1 ? ui::Rect{8, 32, 118, 140} : ui::Rect{3, 32, 61, 140}; }
ui::Rect YearListRect(int columns) { return columns > 1 ? ui::Rect{124, 32, 234, 140} : ui::Rect{62, 32, 120, 140}; }

}  // namespace

CMonthPickList::CMonthPickList(CovCalendar& owner, int columns)
    : CPickListBox(owner, MonthListRect(columns), columns <= 1) {}

void CMonthPickList::AddItems() {
  // Each item's data is the address of a name string, so those strings must live as long as the
  // list's items.
  for (const std::string& name : m_names.m_monthNames) AddItemData(reinterpret_cast<std::uintptr_t>(&name));
}

// Qt months 1..12 map to list indexes 0..11.
int CMonthPickList::PreselectIndex(QDate firstShownMonth) const { return firstShownMonth.month() - 1; }

void CMonthPickList::ApplyPick() {
  const std::vector<int> selected = GetSelItems();
  if (selected.empty()) return;
  int year = m_owner.YearList().FirstSelectedYear();
  // Without a selected year the months are those of the year the calendar shows first.
  if (year == 0) year = m_owner.FirstShownMonth().year();
  const QDate start(year, selected.front() + 1, 1);
  // Picking March to May gives day 1 of March to the last day of May: 1 May, plus a month, less a
  // day.
  const QDate end = QDate(year, selected.back() + 1, 1).addMonths(1).addDays(-1);
  m_owner.ApplySelection(start, end, true);
}

CYearPickList::CYearPickList(CovCalendar& owner, int columns)
    : CPickListBox(owner, YearListRect(columns), columns <= 1) {
  // The year strings are built once; the items point into m_years, so the vector must not grow
  // after AddItems.
  for (int y = kFirstYear; y <= kLastYear; ++y) m_years.push_back(std::to_string(y));
}

void CYearPickList::AddItems() {
  for (const std::string& year : m_years) AddItemData(reinterpret_cast<std::uintptr_t>(&year));
}

int CYearPickList::PreselectIndex(QDate firstShownMonth) const {
  const int year = firstShownMonth.year();
  // -1 for a year outside the list, so nothing is preselected.
  return year >= kFirstYear && year <= kLastYear ? year - kFirstYear : -1;
}

int CYearPickList::FirstSelectedYear() const {
  const std::vector<int> selected = GetSelItems();
  // 0 stands for no selection; the month list's ApplyPick depends on that.
  return selected.empty() ? 0 : selected.front() + kFirstYear;
}

void CYearPickList::ApplyPick() {
  const std::vector<int> selected = GetSelItems();
  if (selected.empty()) return;
  // The range runs from 1 January of the first selected year to 31 December of the last.
  m_owner.ApplySelection(QDate(selected.front() + kFirstYear, 1, 1), QDate(selected.back() + kFirstYear, 12, 31),
                         true);
}
