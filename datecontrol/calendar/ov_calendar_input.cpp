// How the calendar answers the mouse and the keys, resizes with its grip and writes a choice.
#include <algorithm>

#include <QCursor>

#include "automation/ole_date.h"
#include "ov_calendar.h"
#include "ovdate_ctrl.h"
#include "ui/keys.h"

namespace {

const QDate kFirstMonth = kCalendarFirstDay;
const QDate kLastMonth(kCalendarLastDay.year(), kCalendarLastDay.month(), 1);

// Only the calendar day is kept; any time of day is dropped.
QDate DayOf(const automation::Date& d) { return automation::to_qdate(d); }

// The day of `day` with the time of day of `current` (none when `current` is no date).
automation::Date WithTimeOf(QDate day, double current) {
  // The parts start from the current value, so its time of day is kept; then year, month and day
  // are replaced. Example: current value 1 March at 10:30 and day 5 June give 5 June at 10:30.
  // When make_date fails, the plain day with no time is returned.
  automation::DateParts parts;
  if (current != 0.0) parts = automation::split_date(automation::Date{current});
  parts.year = day.year();
  parts.month = day.month();
  parts.day = day.day();
  const auto made = automation::make_date(parts);
  return made ? *made : automation::from_qdate(day);
}

}  // namespace

// before holds each cell and its earlier selected flag. These are pointers into m_months, so the
// months must not be rebuilt between recording the flags and this call.
void CovCalendar::InvalidateChangedCells(const std::vector<std::pair<const CCalendarDay*, bool>>& before) {
  if (!IsWindow()) return;
  for (const auto& [cell, was] : before) {
    if (cell->selected != was) InvalidateRect(cell->rect, true);
  }
}

void CovCalendar::MarkRange() {
  // Nothing is marked until both ends exist. Only in-range cells from the lower day to the upper
  // day, both included, are selected, and only cells that change are repainted. Example: anchor 10
  // May and end 7 May select 7 through 10 May.
  if (!m_anchor || !m_rangeEnd) return;
  const QDate a = DayOf(*m_anchor);
  const QDate low = std::min(a, *m_rangeEnd), high = std::max(a, *m_rangeEnd);
  for (auto& month : m_months) {
    for (CCalendarDay& cell : month->days) {
      const bool now = cell.inRange && low <= cell.date && cell.date <= high;
      if (now != cell.selected && IsWindow()) InvalidateRect(cell.rect, true);
      cell.selected = now;
    }
  }
}

void CovCalendar::StepMonth(ui::Point p) {
  if (!m_navigator.visible) return;
  int step = 0;
  // next is tested first, so a point inside both regions steps forward.
  if (m_navigator.next.HitRegion().Contains(p)) {
    step = 1;
  } else if (m_navigator.prev.HitRegion().Contains(p)) {
    step = -1;
  }
  if (step == 0) return;
  const QDate next = m_firstShown.addMonths(step);
  // January 1601 is the first month shown; December 9999 the last that can be stepped to.
  if (next < kFirstMonth || next > kLastMonth) return;
  m_firstShown = next;
  // The navigator strip is repainted, then every month is filled again from the new first month.
  if (IsWindow()) InvalidateRect(m_navigator.Strip(), false);
  RefreshMonths();
}

void CovCalendar::SelectTab(int tab) {
  // Tab 0 is the day tab with the navigator and months; any other value hides them and shows the
  // lists.
  m_currentTab = tab;
  m_navigator.visible = tab == 0;
  for (auto& month : m_months) month->visible = tab == 0;
  // A list about to be hidden hands the focus back to the calendar first.
  if (tab == 0 && (m_monthList->HasFocus() || m_yearList->HasFocus())) SetFocus();
  LayoutLists();
  Invalidate(true);
}

void CovCalendar::OnLButtonDown(std::uint32_t flags, ui::Point pt) {
  // ApplySelection and ApplyClear fire Change into the container. If the calendar object is
  // deleted meanwhile, self turns null and the handler returns without touching any member.
  QPointer<CovCalendar> self(this);
  // Each other tab under the point is selected in turn, from last to first. Because the selection
  // updates m_currentTab, the lower index wins where two tabs overlap.
  for (int i = int(m_tabs.size()) - 1; i >= 0; --i) {
    if (i != m_currentTab && m_tabs[i].rect.Contains(pt)) SelectTab(i);
  }
  if (m_currentTab == 0) {
    StepMonth(pt);
    // Each cell's earlier flag is recorded so only changed cells are repainted; only in-range
    // cells under the point end up selected.
    std::vector<std::pair<const CCalendarDay*, bool>> before;
    for (auto& month : m_months) {
      for (CCalendarDay& cell : month->days) {
        before.push_back({&cell, cell.selected});
        if (cell.inRange && cell.rect.Contains(pt)) {
          cell.selected = true;
          // With Shift held and an anchor already set, the anchor stays and the click only moves
          // the range end; otherwise the clicked day becomes the anchor with no time of day.
          if (!(m_anchor && (flags & ui::MK_SHIFT))) m_anchor = WithTimeOf(cell.date, 0.0);
          m_rangeEnd = cell.date;
        } else {
          cell.selected = false;
        }
      }
    }
    InvalidateChangedCells(before);
    // When the range end differs from the anchor's day, as after a Shift click, the cells between
    // them are marked.
    if (m_rangeEnd && (!m_anchor || DayOf(*m_anchor) != *m_rangeEnd)) MarkRange();
    // A click on the footer writes today and closes; the first shown month is then set to today's
    // month.
    if (m_footerRect.Contains(pt)) {
      const QDate today = m_today;
      ApplySelection(today, today, true);
      m_firstShown = QDate(today.year(), today.month(), 1);
    } else if (m_clear.HitTest(pt)) {
      ApplyClear(true);
    }
    if (!self) return;
  } else {
    m_monthList->ScrollByArrow(pt);
    m_yearList->ScrollByArrow(pt);
    m_quarters->Click(pt);
    if (!self) return;
  }
  if (!IsWindow()) return;
  // While the button is held, the timers repeat month stepping every 250 ms and list scrolling
  // every 100 ms; OnLButtonUp stops them.
  SetTimer(kStepTimer, 250);
  SetTimer(kListTimer, 100);
  // A press on the grip captures the mouse, so OnMouseMove drives GripDrag; the default handling
  // is skipped.
  if (m_grip && m_grip->HitTest(pt)) {
    SetCapture();
    m_gripDrag = true;
    m_gripPoint = pt;
    return;
  }
  Default();
}

void CovCalendar::OnLButtonUp(std::uint32_t flags, ui::Point pt) {
  (void)flags;
  QPointer<CovCalendar> self(this);
  // On the day tab, a pending press or drag is written on release, lower day first. A single day
  // with TargetRange is not written here, so one click on a range target only sets the anchor;
  // Enter or a double click writes it.
  if (m_currentTab == 0 && m_anchor && m_rangeEnd) {
    const QDate a = DayOf(*m_anchor);
    const QDate low = std::min(a, *m_rangeEnd), high = std::max(a, *m_rangeEnd);
    m_rangeEnd.reset();
    if (!(low == high && m_target == TargetRange)) ApplySelection(low, high, true);
  }
  if (!self) return;
  // The repeat timers stop once the button is up, whether the window stays or not.
  KillTimer(kStepTimer);
  KillTimer(kListTimer);
  // The grip is tested before the capture is released, and a release on the grip skips the default
  // handling.
  const bool onGrip = m_grip && m_grip->HitTest(pt);
  if (GetCapture() == this) ReleaseCapture();
  m_gripDrag = false;
  if (!onGrip && IsWindow()) Default();
}

void CovCalendar::OnLButtonDblClk(std::uint32_t flags, ui::Point pt) {
  if (m_currentTab == 0) {
    StepMonth(pt);
    bool hit = false;
    for (auto& month : m_months) {
      for (CCalendarDay& cell : month->days) {
        if (cell.inRange && cell.rect.Contains(pt)) {
          // The double-clicked day becomes the anchor with no time of day, and it is written at
          // once as a single day for any target, closing the calendar.
          m_anchor = automation::from_qdate(cell.date);
          m_rangeEnd = cell.date;
          hit = true;
        }
      }
    }
    if (hit && m_anchor) {
      const QDate a = DayOf(*m_anchor);
      ApplySelection(a, a, true);
      return;
    }
  } else {
    // On the other tab a double click acts as a second press, so the list arrows and quarter
    // buttons respond to both clicks.
    OnLButtonDown(flags, pt);
    return;
  }
  if (IsWindow()) Default();
}

void CovCalendar::GripDrag(ui::Point pt) {
  // Example: client 239 wide, minimum 239, pointer moved 50 to the right: right becomes 289,
  // unless the work area, measured from the window's screen origin, ends first.
  if (pt == m_gripPoint) return;
  const ui::Rect client = GetClientRect();
  int dx = pt.x - m_gripPoint.x, dy = pt.y - m_gripPoint.y;
  int right = std::max(client.right + dx, m_minimum.right);
  int bottom = std::max(client.bottom + dy, m_minimum.bottom);
  // Never past the work area: the window's screen position plus its size stays inside it.
  const ui::Point origin = ClientToScreen({0, 0});
  right = std::max(m_minimum.right, std::min(right, m_workArea.right - origin.x));
  bottom = std::max(m_minimum.bottom, std::min(bottom, m_workArea.bottom - origin.y));
  // dx and dy are worked out again from the clamped size, so the tabs, the grip and the stored
  // point move by what the window really grew.
  dx = right - client.right;
  dy = bottom - client.bottom;
  // When the size is unchanged, as at a limit, only the point is taken up, so a later move starts
  // from here.
  if (dx == 0 && dy == 0) {
    m_gripPoint = pt;
    return;
  }
  m_size = {0, 0, right, bottom};
  // Tabs are placed from the right edge, so only the width moves them.
  for (CCalendarTab& tab : m_tabs) tab.rect = tab.rect.Offset(dx, 0);
  if (m_grip) m_grip->Offset(dx, dy);
  SetWindowPos(nullptr, 0, 0, right, bottom, ui::SWP_NOMOVE | ui::SWP_NOZORDER);
  UpdateWindowRegion(GetClientRect());
  // The point is remembered as the grip moved with it.
  m_gripPoint = {m_gripPoint.x + dx, m_gripPoint.y + dy};
  ResizeGrid();
  // The lists follow the height; the quarter row is built for the new size.
  LayoutLists();
  m_quarters = std::make_unique<CQuarterButtons>(*this, m_columns, m_size.Height());
  Invalidate(true);
  UpdateWindow();
}

void CovCalendar::ResizeGrid() {
  // A column or row is a whole month of 117 by 130 pixels, and the months are rebuilt only when a
  // count changes. Example: width 289 gives 289 / 117 = 2 columns; if the grid was already 2
  // columns and the rows are unchanged, nothing is rebuilt.
  const int columns = std::max(1, m_size.Width() / 117);
  const int rows = std::max(1, (m_size.Height() - kTabBandHeight - kFooterHeight) / 130);
  if (columns == m_columns && rows == m_rows) return;
  m_columns = columns;
  m_rows = rows;
  BuildMonths();
  RefreshMonths();
  m_navigator.Layout(m_columns);
}

void CovCalendar::OnMouseMove(std::uint32_t flags, ui::Point pt) {
  // While the grip is being dragged, mouse moves only resize the window.
  if (m_gripDrag && GetCapture() == this) {
    GripDrag(pt);
    return;
  }
  if (m_currentTab == 0) {
    m_tipShown = false;
    m_navigator.prev.TrackHover(pt);
    m_navigator.next.TrackHover(pt);
    bool marked = false;
    for (auto& month : m_months) {
      for (CCalendarDay& cell : month->days) {
        if (!cell.inRange || !cell.rect.Contains(pt)) continue;
        // A cell with a description shows it as the tooltip, and the move is relayed so the tip
        // follows the mouse.
        if (!cell.description.empty()) {
          m_tooltip.UpdateTipText(cell.description, this);
          m_tooltip.Activate(true);
          ui::Message relay;
          relay.message = ui::WM_MOUSEMOVE;
          relay.flags = flags;
          relay.pt = pt;
          relay.target = this;
          m_tooltip.RelayEvent(relay);
          m_tipShown = true;
        }
        // Dragging with the left button extends the range only for TargetRange, and only once an
        // anchor exists.
        if (m_target == TargetRange && (flags & ui::MK_LBUTTON) && m_anchor) {
          m_rangeEnd = cell.date;
          marked = true;
        }
      }
    }
    if (marked) MarkRange();
    m_clear.TrackHover(pt);
    const bool hover = m_footerRect.Contains(pt);
    if (hover != m_footerHover) {
      m_footerHover = hover;
      InvalidateRect(m_footerRect, false);
    }
    // The tip is switched off when the pointer is over no described cell.
    if (!m_tipShown) m_tooltip.Activate(false);
  } else {
    m_monthList->TrackHover(pt);
    m_yearList->TrackHover(pt);
    m_quarters->TrackHover(pt);
  }
  // The grip sets its own cursor while hovered; otherwise the arrow is set.
  if (!(m_grip && m_grip->TrackHover(pt))) SetCursor(ui::Cursor::Arrow);
  Default();
}

void CovCalendar::OnTimer(std::uintptr_t id) {
  // A timer message carries no point, so the cursor position is read and turned into client
  // coordinates.
  const QPoint global = QCursor::pos();
  const ui::Point pt = ScreenToClient({global.x(), global.y()});
  if (id == kStepTimer && m_currentTab == 0) StepMonth(pt);
  // List scrolling repeats only on tab 1.
  if (id == kListTimer && m_currentTab == 1) {
    m_monthList->ScrollByArrow(pt);
    m_yearList->ScrollByArrow(pt);
  }
}

void CovCalendar::MoveAnchorBy(int days) {
  // The caller ensures that an anchor exists. A move that add_days cannot make, or one outside
  // kCalendarFirstDay through kCalendarLastDay, changes nothing.
  const auto moved = automation::add_days(*m_anchor, days);
  if (!moved) return;
  const QDate day = DayOf(*moved);
  if (day < kCalendarFirstDay || day > kCalendarLastDay) return;
  m_anchor = *moved;
  m_rangeEnd = day;
  // The first shown month follows the day in two cases: a day before it, or a day more than one
  // month after it. Example: first shown month March and a day in April (difference 1) keep March;
  // a day in May (difference 2) makes May the first shown month.
  if (day < m_firstShown) {
    m_firstShown = QDate(day.year(), day.month(), 1);
    RefreshMonths();
  } else if ((day.year() * 12 + day.month()) - (m_firstShown.year() * 12 + m_firstShown.month()) > 1) {
    m_firstShown = QDate(day.year(), day.month(), 1);
    RefreshMonths();
  }
  for (auto& month : m_months) {
    for (CCalendarDay& cell : month->days) {
      // Only the cell of the new day stays selected.
      const bool now = cell.inRange && cell.date == day;
      if (now != cell.selected && IsWindow()) InvalidateRect(cell.rect, true);
      cell.selected = now;
    }
  }
}

void CovCalendar::OnKeyDown(std::uint32_t vk, std::uint32_t repeat, std::uint32_t flags) {
  switch (vk) {
    case ui::VK_ESCAPE:
      CloseWithoutWriting();
      return;
    case ui::VK_RETURN: {
      // Enter with no anchor does nothing.
      if (!m_anchor) return;
      const QDate a = DayOf(*m_anchor);
      // Without a range end the anchor is both ends.
      const QDate e = m_rangeEnd ? *m_rangeEnd : a;
      // Both are cleared before writing, so no range is left pending even when the write is
      // refused.
      m_anchor.reset();
      m_rangeEnd.reset();
      ApplySelection(std::min(a, e), std::max(a, e), true);
      return;
    }
    case ui::VK_LEFT: case ui::VK_RIGHT: case ui::VK_UP: case ui::VK_DOWN: {
      if (!m_anchor || m_currentTab != 0) return;
      // Left and right move by one day, up and down by one week.
      MoveAnchorBy(vk == ui::VK_LEFT ? -1 : vk == ui::VK_RIGHT ? 1 : vk == ui::VK_UP ? -7 : 7);
      break;
    }
    default:
      break;
  }
  (void)repeat;
  (void)flags;
  Default();
}

void CovCalendar::OnKillFocus(ui::Window* newFocus) { FocusLeft(newFocus); }

void CovCalendar::FocusLeft(ui::Window* newFocus) {
  // The month and year lists keep the calendar open; anything else closes it without writing.
  if (newFocus == this || newFocus == m_monthList.get() || newFocus == m_yearList.get()) return;
  // A focus change that arrives after the window is gone does nothing.
  if (!IsWindow()) return;
  CloseWithoutWriting();
}

void CovCalendar::CloseWithoutWriting() {
  m_anchor.reset();
  m_rangeEnd.reset();
  Close();
}

void CovCalendar::Refocus() {
  if (m_refocus) {
    m_refocus(m_target == TargetEnd);
  } else if (auto* w = dynamic_cast<ui::Window*>(m_owner.window())) {
    w->SetFocus();
  }
}

bool CovCalendar::ApplySelection(QDate start, QDate end, bool close) {
  // Each end keeps the time of day that the control holds now: the start takes it from StartDate,
  // the end from EndDate.
  return WriteDates(WithTimeOf(start, m_owner.StartDateValue()), WithTimeOf(end, m_owner.EndDateValue()), close);
}

bool CovCalendar::ApplyClear(bool close) {
  // Zero is the no-date value, the same value that WithTimeOf and OpenAt test for.
  const automation::Date none{0.0};
  return WriteDates(none, none, close);
}

bool CovCalendar::WriteDates(automation::Date startValue, automation::Date endValue, bool close) {
  automation::ControlSite* site = m_owner.Site();
  // The start is written for TargetStart and TargetRange, and the end for TargetEnd and
  // TargetRange. Each write first asks the site, then reports the change. If the end edit is
  // refused after the start was written, false is returned and the start stays changed.
  if (m_target == TargetStart || m_target == TargetRange) {
    if (site && !site->request_edit(CovDateCtrl::dispidStartDate)) return false;
    if (site) site->changed(CovDateCtrl::dispidStartDate);
    m_owner.SetStartDate(automation::Variant(startValue));
  }
  if (m_target == TargetEnd || m_target == TargetRange) {
    if (site && !site->request_edit(CovDateCtrl::dispidEndDate)) return false;
    if (site) site->changed(CovDateCtrl::dispidEndDate);
    m_owner.SetEndDate(automation::Variant(endValue));
  }
  // Closing destroys the window, which fires CloseUp, before the focus moves and Change is fired;
  // Change is fired whether or not the calendar closes.
  if (close) {
    m_anchor.reset();
    m_rangeEnd.reset();
    Close();
    Refocus();
  }
  m_owner.FireChange();
  return true;
}
