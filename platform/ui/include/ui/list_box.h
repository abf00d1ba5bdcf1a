// An owner-drawn list box (LBS_OWNERDRAWFIXED without stored strings): items are values of
// the owner's (item data), all of one height that MeasureItem gives once at creation, each
// drawn by DrawItem. With LBS_EXTENDEDSEL several items are selected: a click selects one,
// Shift+click the items from the anchor, Ctrl+click toggles one, a drag extends from the
// anchor. With LBS_NOTIFY every change the user makes reaches OnSelChange (the reflected
// LBN_SELCHANGE; its default tells the parent through OnCommand): at the press for a click,
// at the release for a drag. Changes made by calls (SetSel, ResetContent) do not notify. The
// content goes with the window: DestroyWindow empties the list. Unless its style has
// LBS_NOINTEGRALHEIGHT, the list shows whole items only: at its creation and at every new size
// its height is cut to the last whole item (a list lower than one item keeps its height).
#pragma once

#include <cstdint>
#include <vector>

#include "ui/window.h"

namespace ui {

enum ListBoxStyle : std::uint32_t {
  LBS_NOTIFY = 0x0001,
  LBS_OWNERDRAWFIXED = 0x0010,
  LBS_NOINTEGRALHEIGHT = 0x0100,
  LBS_EXTENDEDSEL = 0x0800,
};

enum ListBoxNotifyCode : int { LBN_SELCHANGE = 1, LBN_DBLCLK = 2 };

// The state bits of an item being drawn (the values of the platform's ODS_SELECTED, ODS_FOCUS).
enum ListItemState : unsigned { LIS_SELECTED = 0x0001, LIS_FOCUS = 0x0010 };

// What MeasureItem fills in: the height of every item.
struct ListMeasureItem {
  int ctl_id = 0;
  unsigned item_height = 0;
};

// One item to draw into dc inside rc_item (client coordinates, clipped to it).
struct ListDrawItem {
  int ctl_id = 0;
  int item_id = 0;
  unsigned item_state = 0;  // ListItemState bits
  DC* dc = nullptr;
  Rect rc_item;
  std::uintptr_t item_data = 0;
};

class ListBox : public Window {
 public:
  ListBox() = default;

  // Appends an item; returns its index.
  int AddItemData(std::uintptr_t data);
  void ResetContent();
  int GetCount() const { return int(items_.size()); }
  std::uintptr_t GetItemData(int index) const;

  // Selects or deselects one item (-1: every item). Selecting an item also makes it the caret
  // and scrolls it into view. False for a bad index.
  bool SetSel(int index, bool select);
  bool GetSel(int index) const;
  int GetSelCount() const;
  // The selected indices in ascending order.
  std::vector<int> GetSelItems() const;
  int GetCaretIndex() const { return caret_; }

  // The first item shown. SetTopIndex stops where the last item fills the last full row.
  int GetTopIndex() const { return top_; }
  bool SetTopIndex(int index);
  int GetItemHeight() const { return item_height_; }
  // The item's rectangle in client coordinates (also for items scrolled out of view).
  Rect GetItemRect(int index) const;
  // The item under a client point, or -1.
  int ItemFromPoint(Point pt) const;
  // How many whole items the client area shows (at least 1).
  int ItemsPerPage() const;

 protected:
  // Once at creation: the owner sets item_height (the default is the font's line height).
  virtual void MeasureItem(ListMeasureItem& measure);
  // Draws one item into draw.dc inside draw.rc_item; the default draws nothing.
  virtual void DrawItem(ListDrawItem& draw);
  // The reflected LBN_SELCHANGE; the default sends LBN_SELCHANGE to the parent's OnCommand.
  virtual void OnSelChange();

  int OnCreate() override;
  void OnDestroy() override;
  void OnPaint(DC& dc) override;
  // A new size keeps the caret item in view.
  void OnSize(int type, int cx, int cy) override;
  void OnLButtonDown(std::uint32_t flags, Point pt) override;
  void OnLButtonUp(std::uint32_t flags, Point pt) override;
  void OnLButtonDblClk(std::uint32_t flags, Point pt) override;
  void OnMouseMove(std::uint32_t flags, Point pt) override;
  void OnMouseWheel(std::uint32_t flags, int delta, Point pt) override;
  void OnKeyDown(std::uint32_t vk, std::uint32_t repeat, std::uint32_t flags) override;
  void OnSetFocus(Window* old_focus) override;
  void OnKillFocus(Window* new_focus) override;

 private:
  struct Item {
    std::uintptr_t data = 0;
    bool selected = false;
  };
  // The press of a click or a double click: selects by the key flags, then notifies.
  void PressAt(std::uint32_t flags, Point pt);
  // Items from the anchor to index selected, every other one not; true when anything changed.
  bool SelectFromAnchor(int index);
  void MakeVisible(int index);
  // The height cut to whole items (the integral-height rule).
  void FitWholeItems();
  void Notify();

  std::vector<Item> items_;
  int item_height_ = 14;
  int top_ = 0;
  int caret_ = -1;
  int anchor_ = -1;
  bool tracking_ = false;
  bool changed_while_tracking_ = false;
};

}  // namespace ui
