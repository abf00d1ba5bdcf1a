/*
 * Builds, places and paints the drop-down calendar window. The constructor runs once. It sizes the
 * month grid to the work area and creates the months, pick lists, quarter row, navigator and clear
 * button. OpenAt creates the window or reuses it, then places and clamps it, reloads the anchor
 * from the control's start or end date and fills the months. OnCreate fires DropDown and OnDestroy
 * fires CloseUp through the owner, so each window reports one opening and one closing. Painting
 * goes through DrawAll into an off-screen bitmap used by both OnPaint and Render; the day tab
 * draws months, clear button and footer, and the other tab draws the list arrows and the quarter
 * row.
 */
#include "ov_calendar.h"

#include <algorithm>
#include <array>

#include "automation/ole_date.h"
#include "calendar_icons.h"
#include "ovdate_ctrl.h"
#include "today.h"
#include "ui/date_picture.h"
#include "ui/work_area.h"

using namespace calendar_icons;

namespace {

// How many months of `pitch` pixels fit into `room` pixels beside the `border` the window
// adds; at least one, and never more than asked for.
int MonthsThatFit(std::int32_t wanted, int room, int pitch, int border) {
  // The fit is floored at one before the clamp, so a room smaller than the border still gives one
  // month. Example: wanted 4, room 400, pitch 100, border 5: (400 - 5) / 100 = 3, so 3 is
  // returned; a wanted value of 0 or less gives 1.
  const int fit = std::max(1, (room - border) / pitch);
  return std::clamp<std::int32_t>(wanted, 1, fit);
}

}  // namespace

int CovCalendar::FirstColumns(std::int32_t wanted, const ui::Rect& workArea) {
  // Width takes away only a 5-pixel border; the height below also takes away the tab band and the
  // footer.
  return MonthsThatFit(wanted, workArea.Width(), CCalendarMonth::kPitchX, 5);
}

int CovCalendar::FirstRows(std::int32_t wanted, const ui::Rect& workArea) {
  return MonthsThatFit(wanted, workArea.Height(), CCalendarMonth::kPitchY, kTabBandHeight + kFooterHeight);
}

CovCalendar::CovCalendar(CovDateCtrl& owner)
    : m_owner(owner),
      // The first grid is no larger than the work area, as the grip's drag never makes it
      // larger: only months that can be seen are made, and the sizes below stay small.
      m_columns(FirstColumns(owner.m_initialMonthColumns, ui::GetWorkArea())),
      m_rows(FirstRows(owner.m_initialMonthRows, ui::GetWorkArea())),
      m_locale(ui::Locale::UserDefault()),
      m_navigator(this),
      m_clear(this, kClear, kClearHover, 2, 0, 13, 13) {
  // Each column adds 117 pixels and each row 130, plus fixed borders: 2 columns and 3 rows give a
  // 239 by 421 client. This first size is also the minimum, so the grip drag can only enlarge from
  // here.
  m_size = {0, 0, m_columns * 117 + 5, m_rows * 130 + 31};
  m_minimum = m_size;
  // The anchor starts at today and the range end at today's day; OpenAt reloads both from the
  // control.
  const automation::Date today{TodayAtMidnight()};
  m_today = automation::to_qdate(today);
  m_anchor = today;
  m_rangeEnd = m_today;
  m_colors.fore = CovDateCtrl::TranslateColor(owner.m_calendarForeColor);
  m_colors.grayed = CovDateCtrl::TranslateColor(owner.m_calendarGrayedColor);
  m_colors.highlight = CovDateCtrl::TranslateColor(owner.m_calendarHighlightColor);
  m_colors.back = CovDateCtrl::TranslateColor(owner.m_calendarBackColor);
  m_headerFont = ui::Font::FromPoints("MS Sans Serif", 8);
  m_dayFont = ui::Font{"Arial", 11};  // MulDiv(8, 96, 72) pixels
  // Captions are read here only: later changes reach a calendar built again.
  if (owner.m_showTabs) {
    const int w = m_size.Width();
    // Tab rectangles are measured from the right edge: the day tab runs from 108 to 68 pixels left
    // of it and the month-and-year tab from 73 to 1, so they overlap by 5. GripDrag shifts both by
    // the width change.
    m_tabs.push_back({owner.m_localizeDay, {w - 108, 0, w - 68, 13}});
    m_tabs.push_back({owner.m_localizeMonthYear, {w - 73, 0, w - 1, 13}});
  }
  // The months come first; the quarter row, lists and navigator below are laid out for the same
  // column count.
  BuildMonths();
  // The second tab: the quarter row, then the month list, then the year list.
  m_quarters = std::make_unique<CQuarterButtons>(*this, m_columns, m_size.Height());
  m_monthList = std::make_unique<CMonthPickList>(*this, m_columns);
  m_yearList = std::make_unique<CYearPickList>(*this, m_columns);
  m_navigator.Layout(m_columns);
  // The clear button sits at the footer's left, 15 pixels above the bottom; DrawAll moves it there
  // again on each paint.
  m_clear.MoveTo(2, m_size.Height() - 15);
}

CovCalendar::~CovCalendar() {
  // Destroying the window runs OnDestroy, which fires CloseUp through the owner.
  if (IsWindow()) DestroyWindow();
}

void CovCalendar::BuildMonths() {
  // All months are remade for the current rows and columns. Their visibility follows the tab, so a
  // rebuild while the month-and-year tab is shown leaves them hidden.
  m_months.clear();
  for (int r = 1; r <= m_rows; ++r) {
    for (int c = 1; c <= m_columns; ++c) {
      // Rows and columns are counted from 1.
      m_months.push_back(std::make_unique<CCalendarMonth>(r, c, m_locale));
      m_months.back()->visible = m_currentTab == 0;
    }
  }
}

void CovCalendar::SetHighlightColor(ui::COLORREF c) {
  m_colors.highlight = c;
  // The pick lists draw themselves, so they are given the colour as well.
  m_monthList->SetHighlightColor(c);
  m_yearList->SetHighlightColor(c);
  // Before the first opening there is no window, so only the stored colours change.
  if (IsWindow()) Invalidate(false);
}

void CovCalendar::SetBackColor(ui::COLORREF c) {
  m_colors.back = c;
  m_monthList->SetBackColor(c);
  m_yearList->SetBackColor(c);
  if (IsWindow()) Invalidate(false);
}

ui::Rect CovCalendar::PlaceByCorner(const ui::Rect& size, int x, int y, int corner) {
  const int w = size.Width(), h = size.Height();
  switch (corner) {
    // The corner says which corner of the window lands on x, y. Top-right shifts left by the
    // width, the bottom corners shift up by the height, and any other value is placed as top-left.
    // Example: a 239 by 421 size with its bottom-right at 800, 600 gets left 561 and top 179.
    case AnchorTopRight: return size.Offset(x - w, y);
    case AnchorBottomRight: return size.Offset(x - w, y - h);
    case AnchorBottomLeft: return size.Offset(x, y - h);
    default: return size.Offset(x, y);
  }
}

ui::Rect CovCalendar::ClampToWorkArea(ui::Rect r, const ui::Rect& work) {
  // Right, bottom, left, top: the last tests win, so a pop-up larger than the work area keeps
  // its top-left corner inside.
  if (r.right > work.right) r = r.Offset(work.right - r.right, 0);
  // Example: work-area bottom 768 and r from 500 to 921: r moves up by 153, to 347 through 768.
  if (r.bottom > work.bottom) r = r.Offset(0, work.bottom - r.bottom);
  if (r.left < work.left) r = r.Offset(work.left - r.left, 0);
  if (r.top < work.top) r = r.Offset(0, work.top - r.top);
  return r;
}

void CovCalendar::OpenAt(int x, int y, int corner, int target) {
  // Hover state and today are reset on each opening, so a calendar opened again after midnight
  // shows the new day.
  m_target = target;
  m_footerHover = false;
  m_today = automation::to_qdate(automation::Date{TodayAtMidnight()});
  m_clear.ClearHover();
  m_quarters->ClearHover();
  ui::Rect placed = PlaceByCorner(m_size, x, y, corner);
  if (!IsWindow()) {
    // The window is created only when none exists, at a 5 by 5 size; OnCreate then reads the work
    // area and fires DropDown. When Create fails, OpenAt returns with no window.
    if (!Create(m_owner.window(), ui::Rect::FromSize(placed.left, placed.top, 5, 5), 0, ui::WS_POPUP)) return;
    setWindowTitle(QStringLiteral("ovCalendar"));
  }
  // Any unfinished drag range is dropped. The anchor is then reloaded from the date the target
  // holds, or today when that date is 0; TargetStart and TargetRange both read the start date.
  m_rangeEnd.reset();
  const double held = target == TargetEnd ? m_owner.EndDateValue() : m_owner.StartDateValue();
  m_anchor = held != 0.0 ? automation::Date{held} : automation::Date{TodayAtMidnight()};
  const QDate anchorDay = automation::to_qdate(*m_anchor);
  // A date before 1601 opens on January 1601, from where the arrows and keys go on.
  m_firstShown = std::clamp(QDate(anchorDay.year(), anchorDay.month(), 1), kCalendarFirstDay,
                            QDate(kCalendarLastDay.year(), kCalendarLastDay.month(), 1));
  // The window is shown at 5 by 5 in the unclamped place, then clamped with the work area that
  // OnCreate stored, then sized. The clamp therefore relies on the window having been created
  // above.
  SetWindowPos(nullptr, placed.left, placed.top, 5, 5, ui::SWP_SHOWWINDOW | ui::SWP_NOZORDER);
  placed = ClampToWorkArea(placed, m_workArea);
  SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
               ui::SWP_SHOWWINDOW | ui::SWP_NOZORDER);
  // The region depends on the tab rectangles, so it is set after sizing.
  UpdateWindowRegion(GetClientRect());
  // A new grip is made at each opening, at the bottom-right of the current size, and it replaces
  // the previous one.
  m_grip = std::make_unique<CCalIconButton>(this, kGrip, kGrip, m_size.Width() - 11, m_size.Height() - 11, 9, 9,
                                            ui::Cursor::SizeNWSE);
  LayoutLists();
  RefreshMonths();
  ui::DateTimeFields f;
  f.year = m_today.year();
  f.month = m_today.month();
  f.day = m_today.day();
  // More than one column leaves room for the long date picture; a single column uses the short
  // one.
  const std::string picture = m_columns > 1 ? m_locale.LongDatePicture() : m_locale.ShortDatePicture();
  m_footerText = m_owner.m_localizeToday + " " + ui::FormatPicture(m_locale, f, picture, ui::PictureFields::Date);
  // Shown and activated: the calendar takes the focus.
  SetFocus();
}

void CovCalendar::Close() {
  if (IsWindow()) DestroyWindow();
}

bool CovCalendar::HasFocusInside() const {
  // The month and year lists are child windows with their own focus, and focus in either one
  // counts as inside.
  return IsWindow() && (HasFocus() || m_monthList->HasFocus() || m_yearList->HasFocus());
}

void CovCalendar::LayoutLists() {
  // The lists are shown only on tab 1.
  m_monthList->LayoutList(m_currentTab == 1);
  m_yearList->LayoutList(m_currentTab == 1);
}

int CovCalendar::OnCreate() {
  // The work area is read once per window; OpenAt's clamp and GripDrag's limit both use this
  // value.
  m_workArea = ui::GetWorkArea();
  UpdateWindowRegion(GetClientRect());
  // The tooltip is created only when it does not yet exist; on later openings it is just activated
  // again.
  if (!m_tooltip.IsCreated()) {
    m_tooltip.Create(this);
    m_tooltip.AddTool(this, "");
    m_tooltip.SetMaxTipWidth(300);
  }
  m_tooltip.Activate(true);
  m_owner.FireDropDown();
  return 0;
}

void CovCalendar::OnDestroy() {
  // Timers and a grip drag end with the window, and the region is cleared before CloseUp is fired.
  KillTimer(kStepTimer);
  KillTimer(kListTimer);
  m_gripDrag = false;
  m_tooltip.Activate(false);
  SetWindowRgn(ui::Region(), false);
  m_owner.FireCloseUp();
}

ui::Region CovCalendar::WindowRegion(const ui::Rect& rect) const {
  // The body starts at y 13, so without tabs the top rows of the client are cut from the window.
  // With tabs, a six-point strip joins the first tab's left edge to the last tab's right edge,
  // with bevelled top corners.
  ui::Region body(ui::Rect{rect.left, 13, rect.right, rect.bottom});
  if (!m_owner.m_showTabs || m_tabs.empty()) return body;
  const ui::Rect first = m_tabs.front().rect, last = m_tabs.back().rect;
  const std::array<ui::Point, 6> strip{{{first.left, first.bottom + 1},
                                        {first.left, first.top + 3},
                                        {first.left + 3, first.top},
                                        {last.right - 2, last.top},
                                        {last.right + 1, last.top + 3},
                                        {last.right + 1, last.bottom + 1}}};
  ui::Region shape;
  shape.Combine(body, ui::Region::FromPolygon(strip), ui::RGN_OR);
  return shape;
}

void CovCalendar::UpdateWindowRegion(const ui::Rect& rect) { SetWindowRgn(WindowRegion(rect), true); }

CalendarFillInput CovCalendar::FillInput() const {
  CalendarFillInput in;
  in.firstShownMonth = m_firstShown;
  in.columns = m_columns;
  in.rows = m_rows;
  in.workdays = m_owner.m_workdays;
  in.specialDays = m_specialIndex.get();
  if (m_anchor) in.anchor = automation::to_qdate(*m_anchor);
  return in;
}

void CovCalendar::RefreshMonths() {
  // One index of the special days, not one search of the text per day; made again only
  // when the text has changed since.
  if (!m_specialIndex || m_specialIndexText != m_owner.m_specialDays) {
    m_specialIndex = std::make_unique<CSpecialDayIndex>(m_owner.m_specialDays);
    m_specialIndexText = m_owner.m_specialDays;
  }
  // One fill input, built from the first shown month, the grid and the anchor, is passed to every
  // month.
  const CalendarFillInput in = FillInput();
  for (auto& month : m_months) month->FillMonth(in);
  if (IsWindow()) Invalidate(false);
}

// OnPaint covers the whole client from its buffer, so nothing is erased beforehand.
bool CovCalendar::OnEraseBkgnd(ui::DC&) { return false; }

void CovCalendar::OnPaint(ui::DC& dc) {
  const ui::Rect client = GetClientRect();
  // Everything is drawn into an off-screen bitmap and copied in one blit, so the window never
  // shows a half-drawn frame.
  ui::Bitmap buffer(client.Width(), client.Height());
  {
    ui::DC mem(buffer);
    DrawAll(mem);
  }
  ui::DC source(buffer);
  dc.BitBlt(0, 0, client.Width(), client.Height(), source, 0, 0, ui::SRCCOPY);
}

ui::Bitmap CovCalendar::Render() {
  ui::Bitmap buffer(m_size.Width(), m_size.Height());
  {
    ui::DC mem(buffer);
    DrawAll(mem);
  }
  // The pick lists are separate windows that DrawAll does not draw, so the picture adds each one
  // on top when it exists and is not hidden.
  for (CPickListBox* list : {static_cast<CPickListBox*>(m_monthList.get()), static_cast<CPickListBox*>(m_yearList.get())}) {
    if (list->IsWindow() && !list->isHidden()) list->render(&buffer.image(), list->pos());
  }
  return buffer;
}

void CovCalendar::DrawTab(ui::DC& dc, const CCalendarTab& tab, bool selected) {
  const ui::Rect r = tab.rect;
  // A tab whose right edge is not past x 0 is skipped.
  if (r.right < 1) return;
  dc.MoveTo(r.left, r.bottom);
  dc.LineTo(r.left, r.top + 3);
  dc.LineTo(r.left + 3, r.top);
  dc.LineTo(r.right - 3, r.top);
  dc.LineTo(r.right, r.top + 3);
  dc.LineTo(r.right, r.bottom);
  // Every tab is filled with the highlight colour inside its outline. The selected tab is then
  // flood-filled with the back colour up to the fore-coloured outline, and its bottom edge is
  // painted over so that it opens into the body.
  dc.FillRect({r.left + 3, r.top + 1, r.right - 2, r.bottom}, ui::Brush::Solid(m_colors.highlight));
  if (selected) {
    const ui::Brush old = dc.SelectObject(ui::Brush::Solid(m_colors.back));
    dc.FloodFill(r.left + 1, r.bottom - 1, m_colors.fore);
    dc.SelectObject(old);
    dc.FillRect({r.left + 1, r.bottom, r.right, r.bottom + 1}, ui::Brush::Solid(m_colors.back));
  }
  dc.SetTextColor(m_colors.fore);
  dc.DrawText(tab.caption, r, ui::DT_CENTER | ui::DT_VCENTER);
  // The top edge is drawn again after the caption.
  dc.MoveTo(r.left + 3, r.top);
  dc.LineTo(r.right - 3, r.top);
}

void CovCalendar::DrawAll(ui::DC& dc) {
  const int w = m_size.Width(), h = m_size.Height();
  const ui::Rect client{0, 0, w, h};
  // Plain RGB values, read live and never translated.
  m_colors.nonWorking = m_owner.m_nonWorkingDayColor;
  m_colors.special = m_owner.m_specialDayColor;
  dc.SelectObject(ui::Pen::Solid(m_colors.fore));
  dc.SelectObject(m_headerFont);
  if (m_owner.m_calendarXPStyle) {
    dc.GradientFill(client, ui::RGB(255, 255, 255), ui::RGB(215, 242, 255), ui::GRADIENT_FILL_RECT_V);
  } else {
    dc.FillSolidRect(client, m_colors.back);
  }
  // The background picture is drawn only on the day tab, over the fill.
  if (m_currentTab == 0 && !m_owner.m_backgroundPicture.isNull()) {
    dc.DrawBitmap(client, ui::Bitmap(m_owner.m_backgroundPicture));
  }
  dc.SetBkMode(ui::TRANSPARENT);
  dc.FrameRect(client, ui::Brush::Solid(m_colors.fore));
  dc.SelectObject(ui::Brush::Solid(m_colors.highlight));
  // The tab band is a highlight-coloured strip across the top, and the footer line sits
  // kFooterHeight above the bottom.
  dc.Rectangle({0, 0, w, kTabBandHeight});
  dc.SelectObject(ui::Brush::Solid(m_colors.back));
  dc.MoveTo(0, h - kFooterHeight);
  dc.LineTo(w, h - kFooterHeight);
  // Unselected tabs are drawn from last to first, and the selected one last, so its outline lies
  // over its neighbour where they overlap.
  for (int i = int(m_tabs.size()) - 1; i >= 0; --i) {
    if (i != m_currentTab) DrawTab(dc, m_tabs[i], false);
  }
  // When the current tab index is past the tab list, as it is with no tabs, no selected tab is
  // drawn.
  if (m_currentTab < int(m_tabs.size())) DrawTab(dc, m_tabs[m_currentTab], true);
  if (m_currentTab == 0) {
    if (m_navigator.visible) m_navigator.Draw(dc);
    for (const auto& month : m_months) month->Draw(dc, m_colors, m_headerFont, m_dayFont, m_today);
    m_clear.MoveTo(2, h - 15);
    m_clear.Draw(dc);
    dc.SelectObject(m_headerFont);
    const ui::Size extent = dc.GetTextExtent(m_footerText);
    // The footer rectangle is worked out again on each paint from the text's size. OnLButtonDown
    // and OnMouseMove hit-test this stored value, so it is only current after a paint.
    m_footerRect = {17, h - extent.cy - 2, 17 + extent.cx, h - 2};
    dc.SetTextColor(m_footerHover ? CCalendarMonth::kTodayColor : m_colors.fore);
    dc.DrawText(m_footerText, m_footerRect, ui::DT_CENTER | ui::DT_VCENTER);
  } else {
    // On the month-and-year tab, only the list arrows and the quarter row are drawn here; the
    // lists paint in their own windows.
    m_monthList->DrawArrows(dc);
    m_yearList->DrawArrows(dc);
    m_quarters->Draw(dc, m_colors.fore, m_headerFont, m_owner.m_localizeQuarter);
  }
  if (m_grip) m_grip->Draw(dc);
}
