// CQuarterButtons: the quarter row in the footer of the month and year tab: four buttons
// (I to IV) that write a quarter of the year selected in the year list (the calendar's first
// shown year when none is) and close the calendar; with two or more columns a label before
// them. Built for the calendar's column count and height, again after each grip step.
#pragma once

#include <array>
#include <string>

#include "cal_icon_button.h"
#include "ui/color.h"
#include "ui/drawing_tools.h"

class CovCalendar;

class CQuarterButtons {
 public:
  static constexpr int kButtonWidth = 17, kButtonHeight = 9;

  CQuarterButtons(CovCalendar& owner, int columns, int height);

  // The label (wide layout only) at (8, row y) and the four buttons.
  void Draw(ui::DC& dc, ui::COLORREF fore, const ui::Font& font, const std::string& label) const;
  void TrackHover(ui::Point p);
  void ClearHover();
  // A point on a button writes its quarter; false when no button is hit.
  bool Click(ui::Point p);

  bool HasLabel() const { return m_label; }
  int RowY() const { return m_y; }
  const std::array<CCalIconButton, 4>& Buttons() const { return m_buttons; }

 private:
  CovCalendar& m_owner;
  bool m_label;
  int m_x, m_spacing, m_y;
  std::array<CCalIconButton, 4> m_buttons;
};
