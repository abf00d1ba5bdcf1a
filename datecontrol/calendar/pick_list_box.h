// CPickListBox: the owner-drawn list the calendar's month and year tab shows twice (months,
// years), with an up and a down arrow that the calendar draws above and below it. Its window
// is made at the first layout of each opening (the calendar's window is new each time), filled
// then and preselected from the month the calendar shows first. A selection of more than one
// item, or a double click, writes the period (ApplyPick); focus moving away from the lists and
// the calendar closes the calendar.
#pragma once

#include <QDate>

#include "cal_icon_button.h"
#include "ui/color.h"
#include "ui/drawing_tools.h"
#include "ui/list_box.h"

class CovCalendar;

class CPickListBox : public ui::ListBox {
 public:
  static constexpr int kBottomMargin = 32, kItemHeight = 14, kArrowHeight = 9;

  // position: the list's rectangle in the calendar's client coordinates; narrow: the one-column
  // arrow pictures (58 wide) instead of the wide ones (110 wide).
  CPickListBox(CovCalendar& owner, const ui::Rect& position, bool narrow);

  // Makes the window when there is none, follows the calendar's height and shows it (visible)
  // or hides it, places the down arrow under it, and fills and preselects an empty list.
  void LayoutList(bool visible);
  // A point (calendar coordinates) on the up arrow scrolls up one item, on the down arrow down.
  void ScrollByArrow(ui::Point p);
  // Arrow hover, in calendar coordinates.
  virtual void TrackHover(ui::Point p);
  // Writes the selected period through the calendar; nothing when nothing is selected.
  virtual void ApplyPick() {}
  // The calendar's focus-loss rule with the window taking the focus.
  virtual void OnFocusLost(ui::Window* newFocus);

  // Both arrows, while the list's window exists and is shown.
  void DrawArrows(ui::DC& dc) const;
  void SetBackColor(ui::COLORREF c);
  void SetHighlightColor(ui::COLORREF c);

  const ui::Rect& Position() const { return m_position; }
  const CCalIconButton& UpArrow() const { return m_up; }
  const CCalIconButton& DownArrow() const { return m_down; }

 protected:
  // The items in order, pointers to strings that live as long as the list object.
  virtual void AddItems() = 0;
  // The item of the calendar's first shown month, or -1 for none.
  virtual int PreselectIndex(QDate firstShownMonth) const = 0;

  void MeasureItem(ui::ListMeasureItem& measure) override;
  void DrawItem(ui::ListDrawItem& draw) override;
  void OnSelChange() override;
  void OnKillFocus(ui::Window* newFocus) override;
  void OnMouseMove(std::uint32_t flags, ui::Point pt) override;
  void OnLButtonDblClk(std::uint32_t flags, ui::Point pt) override;

  CovCalendar& m_owner;

 private:
  ui::COLORREF m_back, m_fore, m_highlight;
  ui::Font m_font;
  ui::Rect m_position;
  CCalIconButton m_up, m_down;
};
