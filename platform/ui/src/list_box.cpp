/*
 * Implements an owner-drawn list box that keeps item data and selection itself and paints each row
 * through DrawItem. Items are a vector of data plus a selected flag. top_ is the first visible
 * index, caret_ the focused item and anchor_ the start of a range selection, with -1 meaning none.
 * Presses and arrow keys set caret and anchor and select through SelectFromAnchor. With
 * LBS_EXTENDEDSEL, dragging under mouse capture extends the range. All rows share item_height_,
 * measured in OnCreate.
 */
#include "ui/list_box.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/dc.h"
#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace ui {

int ListBox::AddItemData(std::uintptr_t data) {
  items_.push_back({data, false});
  Invalidate(true);
  return GetCount() - 1;
}

void ListBox::ResetContent() {
  items_.clear();
  top_ = 0;
  caret_ = anchor_ = -1;
  Invalidate(true);
}

std::uintptr_t ListBox::GetItemData(int index) const {
  // Out-of-range indices give 0.
  return index >= 0 && index < GetCount() ? items_[index].data : 0;
}

bool ListBox::SetSel(int index, bool select) {
  // -1 selects or clears every item but leaves caret, anchor and scrolling alone.
  if (index == -1) {
    for (Item& item : items_) item.selected = select;
    Invalidate(true);
    return true;
  }
  if (index < 0 || index >= GetCount()) return false;
  items_[index].selected = select;
  // Selecting moves caret and anchor to the item and scrolls it into view; clearing does neither.
  if (select) {
    caret_ = anchor_ = index;
    MakeVisible(index);
  }
  InvalidateRect(GetItemRect(index), true);
  return true;
}

bool ListBox::GetSel(int index) const { return index >= 0 && index < GetCount() && items_[index].selected; }

int ListBox::GetSelCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; }));
}

std::vector<int> ListBox::GetSelItems() const {
  std::vector<int> out;
  for (int i = 0; i < GetCount(); ++i) {
    if (items_[i].selected) out.push_back(i);
  }
  return out;
}

// Whole rows that fit in the client area, at least 1. A 100 pixel client with 16 pixel rows holds
// 6.
int ListBox::ItemsPerPage() const { return std::max(1, GetClientRect().Height() / std::max(1, item_height_)); }

bool ListBox::SetTopIndex(int index) {
  // An index past the end is refused unless the list is empty. An accepted index is clamped so the
  // last page stays full: with 20 items and 6 per page, index 18 gives top 14.
  if (index < 0 || (index >= GetCount() && GetCount() > 0)) return false;
  const int top = std::max(0, std::min(index, GetCount() - ItemsPerPage()));
  if (top != top_) {
    top_ = top;
    Invalidate(true);
  }
  return true;
}

Rect ListBox::GetItemRect(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  // Rows above top_ get a negative y, and every row spans the full client width.
  return Rect::FromSize(0, (index - top_) * item_height_, GetClientRect().Width(), item_height_);
}

int ListBox::ItemFromPoint(Point pt) const {
  if (!GetClientRect().Contains(pt)) return -1;
  // Integer division picks the row: y 35 with 16 pixel rows and top_ 4 gives index 6.
  const int index = top_ + pt.y / std::max(1, item_height_);
  return index < GetCount() ? index : -1;
}

void ListBox::MakeVisible(int index) {
  // Scrolls the least needed: an item above the view becomes the top row, and one below becomes
  // the bottom row.
  if (index < top_) {
    SetTopIndex(index);
  } else if (index >= top_ + ItemsPerPage()) {
    SetTopIndex(index - ItemsPerPage() + 1);
  }
}

void ListBox::MeasureItem(ListMeasureItem&) {}
void ListBox::DrawItem(ListDrawItem&) {}

void ListBox::OnSelChange() {
  if (Window* parent = GetParent()) parent->SendCommand(GetDlgCtrlID(), LBN_SELCHANGE, this);
}

void ListBox::Notify() {
  // Selection notices reach the parent only with LBS_NOTIFY.
  if (GetStyle() & LBS_NOTIFY) OnSelChange();
}

int ListBox::OnCreate() {
  ListMeasureItem measure;
  measure.ctl_id = GetDlgCtrlID();
  // The default row height is the font's line height. MeasureItem may change it, and a result
  // below 1 becomes 1.
  measure.item_height = unsigned(QFontMetrics(ToQFont(GetFont())).height());
  MeasureItem(measure);
  item_height_ = std::max(1, int(measure.item_height));
  FitWholeItems();
  return 0;
}

void ListBox::FitWholeItems() {
  // Shrinks the window by the partial row at the bottom so only whole rows show: a 100 pixel
  // client with 16 pixel rows loses 4 pixels. A client no taller than one row is left alone.
  if (GetStyle() & LBS_NOINTEGRALHEIGHT) return;
  const int client = GetClientRect().Height();
  const int part = client % item_height_;
  if (client <= item_height_ || part == 0) return;
  const Rect r = GetWindowRect();
  SetWindowPos(nullptr, 0, 0, r.Width(), r.Height() - part, SWP_NOMOVE | SWP_NOZORDER);
}

void ListBox::OnDestroy() {
  items_.clear();
  top_ = 0;
  caret_ = anchor_ = -1;
  tracking_ = false;
}

void ListBox::OnSize(int, int, int) {
  // After a resize, SetTopIndex re-clamps top_ to the new page size, and the caret is scrolled
  // back into view.
  FitWholeItems();
  if (GetCount() == 0) return;
  SetTopIndex(top_);
  if (caret_ >= 0) MakeVisible(caret_);
}

void ListBox::OnPaint(DC& dc) {
  const Rect client = GetClientRect();
  for (int i = top_; i < GetCount(); ++i) {
    const Rect r = GetItemRect(i);
    // Stops at the first row that starts below the client area.
    if (r.top >= client.bottom) break;
    ListDrawItem draw;
    draw.ctl_id = GetDlgCtrlID();
    draw.item_id = i;
    // The focus state goes only to the caret row, and only while the list has focus.
    draw.item_state = (items_[i].selected ? LIS_SELECTED : 0u) | (i == caret_ && HasFocus() ? LIS_FOCUS : 0u);
    draw.dc = &dc;
    draw.rc_item = r;
    draw.item_data = items_[i].data;
    // Each DrawItem call is clipped to its row, and the DC state is restored afterwards, so one
    // row's drawing cannot spill into others or leave changes behind.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(r);
    DrawItem(draw);
    dc.RestoreDC(saved);
  }
}

bool ListBox::SelectFromAnchor(int index) {
  // With no anchor, the range is the item alone. Items outside the range are cleared, so this
  // replaces the whole selection. Only rows that change are repainted, and the result says whether
  // any did.
  const int from = anchor_ < 0 ? index : anchor_;
  const int low = std::min(from, index), high = std::max(from, index);
  bool changed = false;
  for (int i = 0; i < GetCount(); ++i) {
    const bool now = i >= low && i <= high;
    if (items_[i].selected != now) {
      items_[i].selected = now;
      InvalidateRect(GetItemRect(i), true);
      changed = true;
    }
  }
  return changed;
}

void ListBox::PressAt(std::uint32_t flags, Point pt) {
  // A list takes the focus when it is pressed, as the platform's controls do.
  if (!HasFocus()) SetFocus();
  // SetFocus runs focus handlers; if the window no longer exists afterwards, the press is dropped.
  if (!IsWindow()) return;
  const int index = ItemFromPoint(pt);
  if (index < 0) return;
  const bool multi = GetStyle() & LBS_EXTENDEDSEL;
  // Ctrl without Shift toggles one item, moves the anchor there and keeps other selections. Shift
  // keeps the old anchor so the range runs from it. A plain click sets the anchor and selects only
  // that item.
  if (multi && (flags & MK_CONTROL) && !(flags & MK_SHIFT)) {
    items_[index].selected = !items_[index].selected;
    anchor_ = index;
    InvalidateRect(GetItemRect(index), true);
  } else {
    if (!(multi && (flags & MK_SHIFT))) anchor_ = index;
    SelectFromAnchor(index);
  }
  caret_ = index;
  // Only extended-selection lists track a drag, but capture is taken either way so the button-up
  // arrives here.
  tracking_ = multi;
  changed_while_tracking_ = false;
  SetCapture();
  // A press notifies even when the selection did not change.
  Notify();
}

void ListBox::OnLButtonDown(std::uint32_t flags, Point pt) { PressAt(flags, pt); }

void ListBox::OnLButtonDblClk(std::uint32_t flags, Point pt) {
  PressAt(flags, pt);
  // The notifications in PressAt run parent code, so the window and its parent are checked again
  // before the double-click notice.
  if (IsWindow() && (GetStyle() & LBS_NOTIFY) && GetParent()) {
    GetParent()->SendCommand(GetDlgCtrlID(), LBN_DBLCLK, this);
  }
}

void ListBox::OnMouseMove(std::uint32_t flags, Point pt) {
  if (!tracking_ || !(flags & MK_LBUTTON) || GetCapture() != this) return;
  // x is clamped into the client width, so dragging beside the list still picks the row under y.
  // Positions above or below the list give -1 and are ignored.
  const int index = ItemFromPoint({std::clamp(pt.x, 0, std::max(0, GetClientRect().Width() - 1)), pt.y});
  if (index < 0 || index == caret_) return;
  caret_ = index;
  if (SelectFromAnchor(index)) changed_while_tracking_ = true;
}

void ListBox::OnLButtonUp(std::uint32_t, Point) {
  // A drag notifies once at button-up, and only if it changed the selection after the press.
  const bool notify = tracking_ && changed_while_tracking_;
  tracking_ = false;
  changed_while_tracking_ = false;
  if (GetCapture() == this) ReleaseCapture();
  if (notify) Notify();
}

void ListBox::OnMouseWheel(std::uint32_t, int delta, Point) {
  // Each 120 units of wheel delta scroll three rows, upward for a positive delta: delta 240 from
  // top 10 gives 4.
  if (GetCount() > 0) SetTopIndex(std::max(0, std::min(GetCount() - 1, top_ - delta / 120 * 3)));
}

void ListBox::OnKeyDown(std::uint32_t vk, std::uint32_t, std::uint32_t) {
  if ((vk != VK_UP && vk != VK_DOWN) || GetCount() == 0) return;
  // The caret moves one row within the list. With no caret yet, both Up and Down give 0.
  const int index = std::clamp(caret_ + (vk == VK_UP ? -1 : 1), 0, GetCount() - 1);
  // GetKeyState is negative while Shift is down.
  const bool shift = (GetStyle() & LBS_EXTENDEDSEL) && GetKeyState(VK_SHIFT) < 0;
  if (!shift) anchor_ = index;
  caret_ = index;
  SelectFromAnchor(index);
  MakeVisible(index);
  Notify();
}

void ListBox::OnSetFocus(Window*) {
  if (caret_ >= 0) InvalidateRect(GetItemRect(caret_), true);
}

void ListBox::OnKillFocus(Window*) {
  // Losing focus ends any drag without a notice.
  if (GetCapture() == this) ReleaseCapture();
  tracking_ = false;
  if (caret_ >= 0) InvalidateRect(GetItemRect(caret_), true);
}

}  // namespace ui
