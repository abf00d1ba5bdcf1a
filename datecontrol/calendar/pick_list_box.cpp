/*
 * An owner-drawn list box that the calendar places on its month and year tab, with two arrow
 * buttons it positions but the calendar paints. LayoutList creates the child window on first use,
 * keeps its bottom tied to the calendar's height and moves the down arrow under it. On the first
 * layout with an empty list it fills the list through the subclass's AddItems and PreselectIndex.
 * Item painting uses the colours copied from the calendar at construction. Mouse, focus and
 * double-click messages are passed on to the arrows, the calendar or ApplyPick.
 */
#include "pick_list_box.h"

#include <string>

#include "calendar_icons.h"
#include "ov_calendar.h"
#include "ui/dc.h"

using namespace calendar_icons;

// The colours are copied once from the calendar; only back and highlight can change later, through
// their setters. The up arrow sits at y 23 and the down arrow at y 140, both with the list's left
// edge and width; LayoutList later moves the down arrow under the list's real client area.
CPickListBox::CPickListBox(CovCalendar& owner, const ui::Rect& position, bool narrow)
    : m_owner(owner),
      m_back(owner.Colors().back),
      m_fore(owner.Colors().fore),
      m_highlight(owner.Colors().highlight),
      m_font(ui::Font::FromPoints("MS Sans Serif", 8)),
      m_position(position),
      m_up(&owner, narrow ? kNarrowUp : kWideUp, narrow ? kNarrowUpHover : kWideUpHover, position.left, 23,
           position.Width(), kArrowHeight),
      m_down(&owner, narrow ? kNarrowDown : kWideDown, narrow ? kNarrowDownHover : kWideDownHover, position.left,
             140, position.Width(), kArrowHeight) {}

void CPickListBox::LayoutList(bool visible) {
  if (!IsWindow()) {
    // Extended selection lets Shift, Ctrl or a drag select several items, which OnSelChange treats
    // as a pick. Owner-draw fixed routes item height and painting through MeasureItem and
    // DrawItem.
    const std::uint32_t style = ui::WS_CHILD | ui::WS_BORDER | ui::WS_TABSTOP | ui::LBS_EXTENDEDSEL |
                                ui::LBS_OWNERDRAWFIXED | ui::LBS_NOTIFY;
    SetFont(m_font, false);
    // If creation fails, nothing else is laid out, and IsWindow stays false, so the next call
    // tries again.
    if (!Create(&m_owner, m_position, 1, style)) return;
  }
  if (visible) {
    // The list ends kBottomMargin above the calendar's bottom; small differences are left.
    const ui::Rect mine = GetWindowRect();
    const int wanted = m_owner.GetWindowRect().bottom - kBottomMargin;
    // A gap under 8 pixels is ignored. For example, with wanted 129, a bottom of 125 stays, while
    // a bottom of 140 is resized to the height wanted minus top, keeping the top fixed.
    if (std::abs(mine.bottom - wanted) >= 8) {
      SetWindowPos(nullptr, 0, 0, mine.Width(), wanted - mine.top, ui::SWP_NOMOVE | ui::SWP_NOZORDER);
    }
    ShowWindow(ui::SW_SHOW);
  } else {
    ShowWindow(ui::SW_HIDE);
  }
  // The screen rectangle is converted to calendar client coordinates, because the arrows are
  // hit-tested and drawn in those coordinates.
  const ui::Rect placed = m_owner.ScreenToClient(GetWindowRect());
  m_down.MoveTo(placed.left, placed.top + GetClientRect().Height() + 1);
  // Only an empty list is filled, so repeated layouts do not add the items twice; the preselection
  // also happens only at this point.
  if (GetCount() == 0) {
    AddItems();
    const int index = PreselectIndex(m_owner.FirstShownMonth());
    if (index >= 0) SetSel(index, true);
  }
}

void CPickListBox::ScrollByArrow(ui::Point p) {
  if (!IsWindow()) return;
  // A point inside both arrows counts as neither and scrolls nothing.
  const bool up = m_up.HitTest(p), down = m_down.HitTest(p);
  if (up && !down) {
    // Scrolling up stops at index 0; scrolling down has no bound here, so the list itself sets the
    // limit.
    if (GetTopIndex() > 0) SetTopIndex(GetTopIndex() - 1);
  } else if (down && !up) {
    SetTopIndex(GetTopIndex() + 1);
  }
}

void CPickListBox::TrackHover(ui::Point p) {
  m_up.TrackHover(p);
  m_down.TrackHover(p);
}

void CPickListBox::OnFocusLost(ui::Window* newFocus) { m_owner.FocusLeft(newFocus); }

void CPickListBox::DrawArrows(ui::DC& dc) const {
  if (!IsWindow() || isHidden()) return;
  m_up.Draw(dc);
  m_down.Draw(dc);
}

void CPickListBox::SetBackColor(ui::COLORREF c) {
  m_back = c;
  if (IsWindow()) Invalidate(false);
}

void CPickListBox::SetHighlightColor(ui::COLORREF c) {
  m_highlight = c;
  if (IsWindow()) Invalidate(false);
}

void CPickListBox::MeasureItem(ui::ListMeasureItem& measure) { measure.item_height = kItemHeight; }

void CPickListBox::DrawItem(ui::ListDrawItem& draw) {
  ui::DC& dc = *draw.dc;
  const auto* text = reinterpret_cast<const std::string*>(draw.item_data);
  // Selected items get the highlight fill and all others the back fill; the text is always drawn
  // in the fore colour.
  const ui::COLORREF fill = (draw.item_state & ui::LIS_SELECTED) ? m_highlight : m_back;
  dc.FillSolidRect(draw.rc_item, fill);
  const ui::COLORREF oldText = dc.SetTextColor(m_fore);
  const ui::COLORREF oldBack = dc.SetBkColor(fill);
  // The previous text colour, background colour and font are restored afterwards, so the DC is
  // handed back as it was received.
  const ui::Font oldFont = dc.SelectObject(m_font);
  if (text) dc.DrawText(*text, draw.rc_item, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
  dc.SelectObject(oldFont);
}

void CPickListBox::OnSelChange() {
  // One item only selects; a second one (Shift, Ctrl, a drag) writes the period at once.
  if (GetSelCount() != 1) ApplyPick();
}

void CPickListBox::OnKillFocus(ui::Window* newFocus) {
  ui::ListBox::OnKillFocus(newFocus);
  OnFocusLost(newFocus);
}

void CPickListBox::OnMouseMove(std::uint32_t flags, ui::Point pt) {
  // The point goes from list client coordinates to the screen and then to calendar client
  // coordinates, the space in which the arrows keep their rectangles.
  TrackHover(m_owner.ScreenToClient(ClientToScreen(pt)));
  ui::ListBox::OnMouseMove(flags, pt);
}

void CPickListBox::OnLButtonDblClk(std::uint32_t flags, ui::Point pt) {
  ApplyPick();
  // The pick closes the calendar and its windows with it.
  if (IsWindow()) ui::ListBox::OnLButtonDblClk(flags, pt);
}
