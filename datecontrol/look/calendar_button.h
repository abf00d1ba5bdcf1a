// CCalendarButton: the date control's drop button. It opens and closes the calendar pop-up,
// fires the control's Click and DblClick, and with visual styles (or ForceXPStyle) draws itself
// as a themed drop-down button with hot, pressed and disabled states.
#pragma once

#include "ui/button.h"

// What the drop button needs of the control that owns it. The calendar members stand for the
// pop-up; a control without one keeps their defaults and the button fires Click only.
class CCalendarButtonOwner {
 public:
  virtual ~CCalendarButtonOwner() = default;
  virtual bool ForceXPStyle() const = 0;
  virtual bool ShowTabs() const = 0;
  virtual bool IsRangeMode() const = 0;
  virtual void ActivateIfNeeded() = 0;
  virtual void FireClick() = 0;
  virtual void FireDblClick() = 0;

  // Creates the calendar object when it is missing.
  virtual void EnsureCalendar() {}
  // The calendar's window exists and it, its month list or its year list has the focus.
  virtual bool CalendarHasFocus() const { return false; }
  // Destroys the calendar's window when it still exists.
  virtual void CloseCalendar() {}
  // Opens the calendar with its corner (1: top-right) at the anchor in screen coordinates,
  // for the start date (target 0) or the range (target 2).
  virtual void OpenCalendarAt(ui::Point anchor, int corner, int target) {}
};

class CCalendarButton : public ui::Button {
 public:
  static constexpr int kId = 3;
  // Item actions of the owner-drawn button's own hover drawing.
  static constexpr unsigned kDrawHover = 1000;
  static constexpr unsigned kDrawLeave = 2000;
  // How far the calendar's anchor moves up without tabs.
  static constexpr int kNoTabsLift = 14;

  explicit CCalendarButton(CCalendarButtonOwner& owner) : owner_(owner) {}

  // The layout pass's creation: ID 3, text "...", a push button, or an icon button (icon 237)
  // for the combo style; flat when asked.
  bool CreateButton(ui::Window* parent, const ui::Rect& rect, bool combo_style, bool flat);

  // A click of the button, or the control's ShowCalendar.
  void OnClicked();
  bool WasOpen() const { return was_open_; }

  // The themed state an item is drawn in (CBXS_*).
  static int ThemedState(const ui::DrawItemStruct& item);

 protected:
  int OnCreate() override;
  void DrawItem(const ui::DrawItemStruct& item) override;
  int OnMouseActivate() override;
  void OnMouseMove(std::uint32_t flags, ui::Point pt) override;
  void OnMouseLeave() override;
  bool OnCommandReflect(int code) override;

 private:
  void DrawClassic(const ui::DrawItemStruct& item);

  CCalendarButtonOwner& owner_;
  bool was_open_ = false;
};
