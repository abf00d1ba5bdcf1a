// A list control in report view: columns with headings, items with a small image, one
// selection or many. Items are addressed by their index in the order shown; with
// LVS_SORTASCENDING an inserted item takes its place by text (letters compared without case),
// after the items equal to it, found by halving the list as a sorted list is searched.
// The parent hears of a double click as NM_DBLCLK and of a change of selection as
// LVN_ITEMCHANGED, through OnNotify. Without LVS_SINGLESEL, Ctrl+click and Shift+click select
// several items.
#pragma once

#include <string>
#include <vector>

#include "ui/window.h"

class QTreeWidget;

namespace ui {

class ImageList;

enum ListViewStyle : std::uint32_t {
  LVS_REPORT = 0x0001,
  LVS_SINGLESEL = 0x0004,
  LVS_SHOWSELALWAYS = 0x0008,
  LVS_SORTASCENDING = 0x0010,
};

enum ListColumnFormat : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
enum ListImageKind : int { LVSIL_NORMAL = 0, LVSIL_SMALL = 1 };
enum ListNextFlag : unsigned { LVNI_ALL = 0, LVNI_SELECTED = 2 };
enum ListNotifyCode : int { LVN_ITEMCHANGED = -101 };
// Extended styles (SetExtendedListViewStyle).
enum ListViewExStyle : std::uint32_t { LVS_EX_FULLROWSELECT = 0x0020 };

class ListView : public Window {
 public:
  ListView();
  ~ListView() override;

  // Returns the column's index, or -1.
  int InsertColumn(int index, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
  int GetColumnWidth(int column) const;
  std::string GetColumnHeading(int column) const;
  // The list keeps a pointer; the image list must outlive it. Returns the one set before.
  ImageList* SetImageList(ImageList* images, int kind = LVSIL_SMALL);

  // Returns the new item's index (its place in the sorted order with LVS_SORTASCENDING), or -1.
  int InsertItem(int index, const std::string& text, int image = -1);
  // The text of a sub-item (column > 0) or of the item itself (column 0); the row keeps its
  // place, also in a sorted list.
  bool SetItemText(int item, int column, const std::string& text);
  // Removes one item; the items after it move up by one.
  bool DeleteItem(int item);
  bool DeleteAllItems();
  int GetItemCount() const;
  std::string GetItemText(int item, int column = 0) const;
  int GetItemImage(int item) const;
  // The next item after `start` (-1: from the first) that matches the flags; -1 when none.
  int GetNextItem(int start, unsigned flags) const;
  // Selects the item (alone with LVS_SINGLESEL) or takes its selection away.
  bool SetItemSelected(int item, bool selected);
  int GetSelectedCount() const;
  // LVS_EX_FULLROWSELECT: a click anywhere on a row selects it and the whole row shows the
  // selection. Without it only the first column's text takes a click or shows the selection.
  std::uint32_t SetExtendedListViewStyle(std::uint32_t mask, std::uint32_t style);
  std::uint32_t GetExtendedListViewStyle() const { return ex_style_; }
  // The first item whose text equals `text`, or -1.
  int FindItem(const std::string& text) const;
  // The item's rectangle in the list's client coordinates (empty for a bad index).
  Rect GetItemRect(int item) const;

 protected:
  int OnCreate() override;
  void OnSize(int type, int cx, int cy) override;

 private:
  void Notify(int code);

  QTreeWidget* tree_;
  ImageList* small_images_ = nullptr;
  std::uint32_t ex_style_ = 0;
};

}  // namespace ui
