// CovCalendar: the date control's drop-down calendar. The object lives with the control and
// keeps its size, month grid and tab; its window is made at each opening (OpenAt) and
// destroyed at each closing. It shows whole months on a day tab, lets the user pick a day or
// a range with the mouse or the keys, and writes the choice through the control's StartDate
// and EndDate puts (ApplySelection), firing DropDown, CloseUp and Change through the control.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDate>

#include "automation/variant.h"
#include "cal_icon_button.h"
#include "calendar_day.h"
#include "calendar_month.h"
#include "month_navigator.h"
#include "month_pick_list.h"
#include "quarter_buttons.h"
#include "ui/tool_tip.h"
#include "ui/window.h"

class CovDateCtrl;

class CovCalendar : public ui::Window {
 public:
  enum Target : int { TargetStart = 0, TargetEnd = 1, TargetRange = 2 };
  enum Corner : int { AnchorTopLeft = 0, AnchorTopRight = 1, AnchorBottomRight = 2, AnchorBottomLeft = 3 };
  static constexpr int kTabBandHeight = 14, kFooterHeight = 17;
  static constexpr unsigned kStepTimer = 1, kListTimer = 2;

  explicit CovCalendar(CovDateCtrl& owner);
  ~CovCalendar() override;

  // Opens (or re-opens) the window with its corner at x, y (screen) for the target.
  void OpenAt(int x, int y, int corner, int target);
  // Destroys the window without writing anything.
  void Close();
  bool IsOpen() const { return IsWindow(); }
  // The window exists and has the focus.
  bool HasFocusInside() const;
  void RefreshMonths();

  // Colour caches: the control's change handlers write the translated colours here.
  void SetHighlightColor(ui::COLORREF c);
  void SetBackColor(ui::COLORREF c);
  void SetForeColor(ui::COLORREF c) { m_colors.fore = c; }
  const CalendarColors& Colors() const { return m_colors; }
  void SetGrayedColor(ui::COLORREF c) { m_colors.grayed = c; }

  // Writes the choice into the control and fires Change; closes when asked. False when the
  // container refused the edit (nothing written, the calendar stays open).
  bool ApplySelection(QDate start, QDate end, bool close);
  // The clear button's choice: no date, written exactly (no time of day carried over).
  bool ApplyClear(bool close);
  void MarkRange();
  void StepMonth(ui::Point p);
  void ResizeGrid();
  // The focus moved to newFocus: unless that is one of the month and year lists or the
  // calendar itself, the calendar closes without writing.
  void FocusLeft(ui::Window* newFocus);

  // Where the focus goes after a choice: the end edit (true) or the start edit. The layout
  // pass installs it; until then the control's window takes the focus.
  void SetRefocus(std::function<void(bool endEdit)> refocus) { m_refocus = std::move(refocus); }

  // --- what the tests and pictures read ------------------------------------------------------
  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }
  ui::Rect SizeRect() const { return m_size; }
  ui::Rect MinimumSize() const { return m_minimum; }
  int CurrentTab() const { return m_currentTab; }
  int GetTarget() const { return m_target; }
  QDate FirstShownMonth() const { return m_firstShown; }
  std::optional<automation::Date> Anchor() const { return m_anchor; }
  std::optional<QDate> RangeEnd() const { return m_rangeEnd; }
  const std::vector<std::unique_ptr<CCalendarMonth>>& Months() const { return m_months; }
  const std::vector<CCalendarTab>& Tabs() const { return m_tabs; }
  const CMonthNavigator& Navigator() const { return m_navigator; }
  const CCalIconButton& ClearButton() const { return m_clear; }
  const CCalIconButton* Grip() const { return m_grip.get(); }
  ui::Rect FooterRect() const { return m_footerRect; }
  const std::string& FooterText() const { return m_footerText; }
  const ui::ToolTip& Tip() const { return m_tooltip; }
  CMonthPickList& MonthList() { return *m_monthList; }
  CYearPickList& YearList() { return *m_yearList; }
  const CQuarterButtons& Quarters() const { return *m_quarters; }
  ui::Rect WorkArea() const { return m_workArea; }
  // The window's shape for a client rectangle.
  ui::Region WindowRegion(const ui::Rect& rect) const;
  // The client area drawn as a paint would draw it, with the pick lists when they are shown.
  ui::Bitmap Render();
  // Where OpenAt places the window for a corner, before and after the work-area clamp.
  static ui::Rect PlaceByCorner(const ui::Rect& size, int x, int y, int corner);
  static ui::Rect ClampToWorkArea(ui::Rect placed, const ui::Rect& workArea);
  // The grid of the first opening: the months asked for, as many as fit into the work area
  // (at least one each way).
  static int FirstColumns(std::int32_t wanted, const ui::Rect& workArea);
  static int FirstRows(std::int32_t wanted, const ui::Rect& workArea);

 protected:
  int OnCreate() override;
  void OnDestroy() override;
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnLButtonDown(std::uint32_t flags, ui::Point pt) override;
  void OnLButtonUp(std::uint32_t flags, ui::Point pt) override;
  void OnLButtonDblClk(std::uint32_t flags, ui::Point pt) override;
  void OnMouseMove(std::uint32_t flags, ui::Point pt) override;
  void OnKeyDown(std::uint32_t vk, std::uint32_t repeat, std::uint32_t flags) override;
  void OnKillFocus(ui::Window* newFocus) override;
  void OnTimer(std::uintptr_t id) override;

 private:
  // The dates written to the target, the pop-up closed when asked, Change fired; false when
  // the container refused an edit.
  bool WriteDates(automation::Date startValue, automation::Date endValue, bool close);
  void BuildMonths();
  void LayoutTabs();
  void DrawAll(ui::DC& dc);
  void DrawTab(ui::DC& dc, const CCalendarTab& tab, bool selected);
  void UpdateWindowRegion(const ui::Rect& rect);
  CalendarFillInput FillInput() const;
  void SelectTab(int tab);
  // Both pick lists for the current tab (shown on the month and year tab).
  void LayoutLists();
  void InvalidateChangedCells(const std::vector<std::pair<const CCalendarDay*, bool>>& before);
  void GripDrag(ui::Point pt);
  void MoveAnchorBy(int days);
  void CloseWithoutWriting();
  void Refocus();

  CovDateCtrl& m_owner;
  int m_target = TargetRange;
  int m_columns, m_rows;
  ui::Rect m_size, m_minimum;
  int m_currentTab = 0;
  std::optional<automation::Date> m_anchor;
  std::optional<QDate> m_rangeEnd;
  QDate m_firstShown;
  QDate m_today;
  CalendarColors m_colors;
  ui::Font m_headerFont, m_dayFont;
  ui::Locale m_locale;
  std::vector<std::unique_ptr<CCalendarMonth>> m_months;
  std::vector<CCalendarTab> m_tabs;
  CMonthNavigator m_navigator;
  CCalIconButton m_clear;
  std::unique_ptr<CCalIconButton> m_grip;
  std::unique_ptr<CQuarterButtons> m_quarters;
  std::unique_ptr<CMonthPickList> m_monthList;
  std::unique_ptr<CYearPickList> m_yearList;
  std::string m_footerText;
  ui::Rect m_footerRect;
  bool m_footerHover = false;
  ui::ToolTip m_tooltip;
  bool m_tipShown = false;
  ui::Rect m_workArea;
  ui::Point m_gripPoint;
  bool m_gripDrag = false;
  std::unique_ptr<CSpecialDayIndex> m_specialIndex;
  std::string m_specialIndexText;  // the SpecialDays text the index was made from
  std::function<void(bool)> m_refocus;
};
