// CMonthPickList and CYearPickList: the month and year tab's two lists. A month pick writes
// from day 1 of the first selected month to the last day of the last one, in the year selected
// in the year list (the calendar's first shown year when none is); a year pick writes from
// 1 January of the first selected year to 31 December of the last.
#pragma once

#include <string>
#include <vector>

#include "locale_names.h"
#include "pick_list_box.h"

class CMonthPickList : public CPickListBox {
 public:
  // The layout for the calendar's column count at construction.
  CMonthPickList(CovCalendar& owner, int columns);
  void ApplyPick() override;

 protected:
  void AddItems() override;
  int PreselectIndex(QDate firstShownMonth) const override;

 private:
  CLocaleNames m_names;
};

class CYearPickList : public CPickListBox {
 public:
  static constexpr int kFirstYear = 1900, kLastYear = 2299;

  CYearPickList(CovCalendar& owner, int columns);
  void ApplyPick() override;
  // The first selected year, or 0 when none is selected.
  int FirstSelectedYear() const;

 protected:
  void AddItems() override;
  int PreselectIndex(QDate firstShownMonth) const override;

 private:
  std::vector<std::string> m_years;  // "1900" to "2299"
};
