// CCalendarDay: one day cell of a month view; CCalendarTab: one tab of the calendar.
#pragma once

#include <string>

#include <QDate>

#include "ui/geometry.h"

struct CCalendarDay {
  bool nonWorking = false;
  bool special = false;
  std::string description;
  bool selected = false;
  bool grayed = false;
  bool visible = false;
  // False for a day before 1 January 1601 or past 31 December 9999, and for every cell of a
  // view whose month lies outside them: such a cell is never drawn and never reacts.
  bool inRange = true;
  QDate date;
  ui::Rect rect;
};

struct CCalendarTab {
  std::string caption;
  ui::Rect rect;
};
