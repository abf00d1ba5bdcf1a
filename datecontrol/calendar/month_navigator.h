// CMonthNavigator: the calendar's previous-month and next-month arrows, with triangular hit
// regions, laid out for the month grid.
#pragma once

#include "cal_icon_button.h"

class CMonthNavigator {
 public:
  explicit CMonthNavigator(ui::Window* owner);
  // The arrows for a grid of that many month columns.
  void Layout(int columns);
  void Draw(ui::DC& dc) const;
  // The strip between the arrows, 2 pixels above and below them.
  ui::Rect Strip() const;

  bool visible = true;
  CCalIconButton prev, next;
};
