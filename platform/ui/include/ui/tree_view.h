// A tree of text items with images, drawn and run by the layer itself (not QTreeView), because
// the system's code depends on the platform tree's own rules:
//
// - Items are named by 32-bit handles that are never reused while the tree lives (until 2^31
//   insertions), so a stale handle reaches no item: every call with one fails or gives nothing.
// - The caret (the item the keyboard works on, the "selected item" of the platform tree) is
//   kept apart from the selected marks. Moving the caret (SelectItem, a click on an item, the
//   arrow keys) takes the mark from the old caret and gives it to the new one; SetItemSelected
//   changes one item's mark alone, so an owner can keep a multi-selection of its own.
// - Expanding notifies TVN_ITEMEXPANDING (which may refuse) and TVN_ITEMEXPANDED:
//     * always when the user expands or collapses (a click on the button, a double click on the
//       item, the +, -, *, left and right keys);
//     * for Expand() only the first expansion of an item (which sets its "expanded once" state);
//       later Expand() calls and every Expand() collapse change the state silently, until a
//       collapse with TVE_COLLAPSERESET removes the children and clears "expanded once".
//   An item can be expanded when it has children or its child indicator is on.
// - Notifications go first to the tree's own OnNotifyReflect, then to the parent's OnNotify.
// - The default handlers (OnLButtonDown ...) are the tree's own processing; a subclass that
//   overrides one calls the TreeView version for the default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/color.h"
#include "ui/window.h"

class QScrollBar;

namespace ui {

class DC;
class ImageList;

enum TreeStyle : std::uint32_t {
  TVS_HASBUTTONS = 0x0001,
  TVS_HASLINES = 0x0002,
  TVS_LINESATROOT = 0x0004,  // root items get lines and buttons too
  TVS_EDITLABELS = 0x0008,
  TVS_DISABLEDRAGDROP = 0x0010,
  TVS_SHOWSELALWAYS = 0x0020,  // selected marks stay visible without the focus
  TVS_NOTOOLTIPS = 0x0080,
  TVS_FULLROWSELECT = 0x1000,
};

enum TreeExpandAction : std::uint32_t {
  TVE_COLLAPSE = 0x0001,
  TVE_EXPAND = 0x0002,
  TVE_TOGGLE = 0x0003,
  TVE_COLLAPSERESET = 0x8000,  // with TVE_COLLAPSE: remove the children, clear "expanded once"
};

// HitTest flags: where on its row the point lies (the item is given for every ON... flag).
enum TreeHitFlag : std::uint32_t {
  TVHT_NOWHERE = 0x0001,  // in the client area, below the last item
  TVHT_ONITEMICON = 0x0002,
  TVHT_ONITEMLABEL = 0x0004,
  TVHT_ONITEMINDENT = 0x0008,
  TVHT_ONITEMBUTTON = 0x0010,
  TVHT_ONITEMRIGHT = 0x0020,
  TVHT_ONITEMSTATEICON = 0x0040,
  TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON,
  TVHT_ABOVE = 0x0100,
  TVHT_BELOW = 0x0200,
  TVHT_TORIGHT = 0x0400,
  TVHT_TOLEFT = 0x0800,
};

enum TreeNotifyCode : int {
  TVN_KEYDOWN = -412,
  TVN_SELCHANGING = -450,  // a non-zero result keeps the caret where it is
  TVN_SELCHANGED = -451,
  TVN_ITEMEXPANDING = -454,  // a non-zero result refuses the expansion or collapse
  TVN_ITEMEXPANDED = -455,
  TVN_DELETEITEM = -458,
};

// Why the caret moved (TreeNotify::action of the selection notices).
enum TreeChangeCause : int { TVC_UNKNOWN = 0, TVC_BYMOUSE = 1, TVC_BYKEYBOARD = 2 };

// Whether an item shows an expand button: by its children (Auto), or as set by the owner, who
// fills the children only when the item is expanded.
enum class ChildIndicator { Auto, Yes, No };

class TreeItem {
 public:
  constexpr TreeItem() = default;
  constexpr explicit TreeItem(std::uint32_t value) : value_(value) {}
  constexpr std::uint32_t value() const { return value_; }
  constexpr explicit operator bool() const { return value_ != 0; }
  friend constexpr bool operator==(TreeItem, TreeItem) = default;

 private:
  std::uint32_t value_ = 0;
};

// Places for InsertItem: as a root (parent), first, last or sorted among the siblings.
inline constexpr TreeItem TVI_ROOT{0xFFFF0000u};
inline constexpr TreeItem TVI_FIRST{0xFFFF0001u};
inline constexpr TreeItem TVI_LAST{0xFFFF0002u};
inline constexpr TreeItem TVI_SORT{0xFFFF0003u};

using TreeItemData = std::intptr_t;

struct TreeInsert {
  TreeItem parent = TVI_ROOT;
  TreeItem insert_after = TVI_LAST;  // TVI_FIRST, TVI_LAST, TVI_SORT or a child of parent
  std::string text;
  int image = 0;
  int selected_image = 0;  // drawn while the item carries the selected mark
  TreeItemData data = 0;
  ChildIndicator children = ChildIndicator::Auto;
};

// The tree's notifications (header.code tells which fields are set).
struct TreeNotify : NotifyHeader {
  int action = 0;        // TVE_EXPAND / TVE_COLLAPSE, or a TreeChangeCause for the selection notices
  TreeItem item;         // the item expanding, deleted, or the new caret
  TreeItem old_item;     // the old caret
  TreeItemData item_data = 0;
  std::uint32_t key = 0;  // TVN_KEYDOWN: the virtual-key code
  Point pt;               // NM_CLICK, NM_DBLCLK, NM_RCLICK: the client point
};

// What OnDrawItem gets for one visible item; the colours may be changed for the default drawing.
struct TreeItemPaint {
  TreeItem item;
  Rect row;      // the whole row
  Rect label;    // the label's rectangle (text plus margins)
  int level = 0;  // 0 for a root
  bool selected = false;
  bool caret = false;
  bool focused = false;  // the tree has the keyboard focus
  COLORREF text_color = 0;
  COLORREF back_color = 0;  // CLR_NONE-like: equal to the window colour means no fill
};

class TreeView : public Window {
 public:
  TreeView();
  ~TreeView() override;

  // --- items -------------------------------------------------------------------------------
  // An empty item when the parent or insert_after is not valid.
  TreeItem InsertItem(const TreeInsert& insert);
  TreeItem InsertItem(const std::string& text, TreeItem parent = TVI_ROOT, TreeItem insert_after = TVI_LAST);
  TreeItem InsertItem(const std::string& text, int image, int selected_image, TreeItem parent = TVI_ROOT,
                      TreeItem insert_after = TVI_LAST);
  // Deletes the item and everything below it (TVN_DELETEITEM for each, children first). When
  // the caret goes with it, the caret moves to the item's next sibling, else its previous
  // sibling, else its parent.
  bool DeleteItem(TreeItem item);
  bool DeleteAllItems();
  bool IsValid(TreeItem item) const;
  unsigned GetCount() const { return unsigned(nodes_.size()); }

  // --- relations: an empty item when there is none ------------------------------------------
  TreeItem GetRootItem() const;
  TreeItem GetChildItem(TreeItem item) const;
  TreeItem GetNextSiblingItem(TreeItem item) const;
  TreeItem GetPrevSiblingItem(TreeItem item) const;
  TreeItem GetParentItem(TreeItem item) const;
  // In the order of the rows shown (below collapsed items nothing is visible).
  TreeItem GetFirstVisibleItem() const;  // the top row
  TreeItem GetNextVisibleItem(TreeItem item) const;
  TreeItem GetPrevVisibleItem(TreeItem item) const;
  TreeItem GetLastVisibleItem() const;
  // The child indicator (with Auto: whether it has children).
  bool ItemHasChildren(TreeItem item) const;

  // --- content -----------------------------------------------------------------------------
  std::string GetItemText(TreeItem item) const;
  bool SetItemText(TreeItem item, const std::string& text);
  bool GetItemImage(TreeItem item, int& image, int& selected_image) const;
  bool SetItemImage(TreeItem item, int image, int selected_image);
  TreeItemData GetItemData(TreeItem item) const;
  bool SetItemData(TreeItem item, TreeItemData data);
  bool SetChildIndicator(TreeItem item, ChildIndicator children);
  ChildIndicator GetChildIndicator(TreeItem item) const;

  // --- expansion ---------------------------------------------------------------------------
  bool Expand(TreeItem item, std::uint32_t action);
  bool IsExpanded(TreeItem item) const;
  bool HasExpandedOnce(TreeItem item) const;

  // --- caret and selected marks ------------------------------------------------------------
  TreeItem GetCaretItem() const;
  // Makes the item the caret (an empty item: no caret), with TVN_SELCHANGING and
  // TVN_SELCHANGED; expands its ancestors and scrolls it into view. False when refused.
  bool SelectItem(TreeItem item);
  bool IsItemSelected(TreeItem item) const;
  // The selected mark alone: no notice, the caret stays.
  bool SetItemSelected(TreeItem item, bool selected);

  // --- rows and scrolling ------------------------------------------------------------------
  // Expands collapsed ancestors (through Expand) and scrolls the item's row into view.
  bool EnsureVisible(TreeItem item);
  // Scrolls so that the item's row is the top row (as far as the rows allow).
  bool SelectSetFirstVisible(TreeItem item);
  // Rows that fit wholly in the client area.
  unsigned GetVisibleCount() const;
  // Index of the top row among all visible rows.
  int GetScrollPos() const { return top_row_; }

  // --- geometry ----------------------------------------------------------------------------
  // The item on the row under the point, with where the point lies (TVHT_*).
  TreeItem HitTest(Point pt, std::uint32_t* flags = nullptr) const;
  // The row (or with text_only the label) of a visible item; false when it has no row.
  bool GetItemRect(TreeItem item, Rect* rect, bool text_only) const;
  int GetItemHeight() const;
  int GetIndent() const { return indent_; }
  void SetIndent(int indent);

  // --- images ------------------------------------------------------------------------------
  // Not owned; returns the list before.
  ImageList* SetImageList(ImageList* images);
  ImageList* GetImageList() const { return images_; }

  void SetFont(const Font& font, bool redraw = true) override;

 protected:
  // Owner painting: called for each item about to be drawn (it must not change the tree).
  // Return true when the override drew the whole row itself; otherwise the default drawing
  // uses the (possibly changed) colours. The window's own OnDrawItem, for owner-drawn
  // children, stays as it is beside it.
  using Window::OnDrawItem;
  virtual bool OnDrawItem(DC& dc, TreeItemPaint& item);

  int OnCreate() override;
  void OnPaint(DC& dc) override;
  void OnSize(int type, int cx, int cy) override;
  void OnLButtonDown(std::uint32_t flags, Point pt) override;
  void OnLButtonUp(std::uint32_t flags, Point pt) override;
  void OnLButtonDblClk(std::uint32_t flags, Point pt) override;
  void OnRButtonDown(std::uint32_t flags, Point pt) override;
  void OnRButtonUp(std::uint32_t flags, Point pt) override;
  void OnMouseWheel(std::uint32_t flags, int delta, Point pt) override;
  void OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) override;
  void OnChar(std::uint32_t character, std::uint32_t repeat, std::uint32_t flags) override;
  void OnSetFocus(Window* old_focus) override;
  void OnKillFocus(Window* new_focus) override;

 private:
  struct Node;
  struct RowLayout;

  Node* Find(TreeItem item) const;
  TreeItem HandleOf(const Node* n) const;
  std::uint32_t NewHandle();
  bool HasButton(const Node* n) const;
  // Whether the item has a row: every item above it is expanded.
  bool RowShown(const Node* n) const;
  int Level(const Node* n) const;
  RowLayout Layout(const Node* n, int row) const;
  const std::vector<Node*>& Rows() const;
  int RowOf(const Node* n) const;
  void RowsChanged();
  void RepaintRows();
  void UpdateScrollBar();
  void ScrollTo(int top_row);
  bool ExpandNode(Node* n, std::uint32_t action, bool by_user);
  bool ChangeCaret(Node* n, int cause);
  std::intptr_t Notify(TreeNotify& nm);
  void NotifySimple(int code, Point pt);
  void Unlink(Node* n);
  void Link(Node* n, Node* parent, Node* after);
  void CollectSubtree(Node* n, std::vector<Node*>& out) const;
  bool IsAncestor(const Node* ancestor, const Node* n) const;
  void ExpandAllByUser(Node* n);
  void DrawItem(DC& dc, Node* n, int row);

  std::unordered_map<std::uint32_t, std::unique_ptr<Node>> nodes_;
  std::unique_ptr<Node> root_;  // holds the root items as its children
  std::uint32_t next_handle_ = 1;
  Node* caret_ = nullptr;
  ImageList* images_ = nullptr;
  int indent_ = 19;
  int top_row_ = 0;
  mutable std::vector<Node*> rows_;
  mutable bool rows_dirty_ = true;
  bool layout_pending_ = false;
  QScrollBar* vscroll_ = nullptr;
  unsigned font_number_ = 0;  // counts SetFont calls: texts measured in an older font are measured again
};

}  // namespace ui
