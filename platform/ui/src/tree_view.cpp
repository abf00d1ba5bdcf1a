/*
 * A tree control kept as linked Nodes under a hidden root, each reached from outside by a numeric
 * handle through nodes_. Rows() flattens the expanded part into a cached row list; RowsChanged
 * marks that cache dirty, repaints, and queues one scroll-bar update. Layout, hit testing and
 * painting all work on row numbers counted from top_row_. Structural changes and caret moves send
 * notifications to the parent, and because a handler may delete items, code finds its node again
 * by handle after each notification. Nodes being deleted are marked dying, so Find stops returning
 * them while their deletion notices go out.
 */
#include "ui/tree_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <algorithm>

#include "ui/dc.h"
#include "ui/image_list.h"
#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace ui {

namespace {
constexpr int kScrollBarWidth = 16;
constexpr int kButtonBox = 9;
constexpr std::uint32_t kLastHandle = 0x7FFFFFFF;  // handles stay positive as 32-bit integers
}  // namespace

struct TreeView::Node {
  // The key in nodes_; the root node is never entered there.
  std::uint32_t handle = 0;
  Node* parent = nullptr;
  // first and last are the node's children; next and prev are its siblings under the same parent.
  Node* first = nullptr;
  Node* last = nullptr;
  Node* next = nullptr;
  Node* prev = nullptr;
  std::string text;
  // The text's width in the tree's font number text_width_font, measured when a row is laid
  // out; -1 until then and after the text changes. Painting lays out every row shown, and
  // measuring a text is most of the cost of a row.
  mutable int text_width = -1;
  mutable unsigned text_width_font = 0;
  int image = 0;
  int selected_image = 0;
  TreeItemData data = 0;
  // With Auto, the button depends on having children; Yes and No force it on or off.
  ChildIndicator children = ChildIndicator::Auto;
  // The mark is kept apart from the caret: SetItemSelected changes it without moving the caret.
  bool selected = false;
  bool expanded = false;
  // Programmatic expands send their notices only while this is false; a collapse with reset clears
  // it again.
  bool expanded_once = false;
  bool dying = false;  // being deleted: no call reaches it any more
};

struct TreeView::RowLayout {
  Rect row;
  int indent_right = 0;  // end of the indent (and button) columns
  bool has_button = false;
  Rect button;  // the button's column
  Rect icon;
  Rect label;
};

// The scroll bar is a child of the tree, hidden until UpdateScrollBar finds it is needed.
TreeView::TreeView() : root_(std::make_unique<Node>()), vscroll_(new QScrollBar(Qt::Vertical, this)) {
  vscroll_->hide();
  vscroll_->setFocusPolicy(Qt::NoFocus);
  // User scrolling moves top_row_; ScrollTo blocks this signal, so its own changes do not come
  // back here.
  QObject::connect(vscroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (v != top_row_) {
      top_row_ = v;
      update();
    }
  });
}

TreeView::~TreeView() = default;

int TreeView::OnCreate() {
  // The scroll bar can only be laid out once the window exists, so layout is queued here.
  RowsChanged();
  return Window::OnCreate();
}

// --- handles ---------------------------------------------------------------------------------

TreeView::Node* TreeView::Find(TreeItem item) const {
  // A null handle finds nothing.
  if (!item) return nullptr;
  auto it = nodes_.find(item.value());
  // Dying nodes are still in nodes_ during their deletion notices but are reported as gone.
  if (it == nodes_.end() || it->second->dying) return nullptr;
  return it->second.get();
}

// The root and null both map to the empty handle.
TreeItem TreeView::HandleOf(const Node* n) const { return n && n != root_.get() ? TreeItem(n->handle) : TreeItem(); }

std::uint32_t TreeView::NewHandle() {
  for (;;) {
    const std::uint32_t h = next_handle_;
    // Handles count up and wrap from kLastHandle back to 1, skipping any that are still in use.
    next_handle_ = next_handle_ >= kLastHandle ? 1 : next_handle_ + 1;
    if (!nodes_.count(h)) return h;
  }
}

bool TreeView::IsValid(TreeItem item) const { return Find(item) != nullptr; }

// --- structure -------------------------------------------------------------------------------

void TreeView::Link(Node* n, Node* parent, Node* after) {
  // n goes right after "after" among the parent's children, or first when "after" is null; the
  // parent's first and last are fixed when n lands at either end.
  n->parent = parent;
  n->prev = after;
  n->next = after ? after->next : parent->first;
  if (n->next) {
    n->next->prev = n;
  } else {
    parent->last = n;
  }
  if (after) {
    after->next = n;
  } else {
    parent->first = n;
  }
}

void TreeView::Unlink(Node* n) {
  // Only the sibling links change: n keeps its parent pointer and its own children.
  Node* p = n->parent;
  if (n->prev) {
    n->prev->next = n->next;
  } else {
    p->first = n->next;
  }
  if (n->next) {
    n->next->prev = n->prev;
  } else {
    p->last = n->prev;
  }
  n->next = n->prev = nullptr;
}

TreeItem TreeView::InsertItem(const TreeInsert& insert) {
  // A null parent or TVI_ROOT means a top-level item.
  Node* parent = (insert.parent == TVI_ROOT || !insert.parent) ? root_.get() : Find(insert.parent);
  if (!parent) return {};
  // The default is to append after the last child, as TVI_LAST does.
  Node* after = parent->last;
  if (insert.insert_after == TVI_FIRST) {
    after = nullptr;
  } else if (insert.insert_after == TVI_SORT) {
    const QString text = ToQString(insert.text);
    after = nullptr;
    // TVI_SORT goes after the last sibling, walking from the first, whose text is not greater,
    // ignoring case, so equal texts keep their insertion order. Example: siblings a, c, c and a
    // new c land after the second c.
    for (Node* s = parent->first; s; s = s->next) {
      if (QString::compare(ToQString(s->text), text, Qt::CaseInsensitive) > 0) break;
      after = s;
    }
  } else if (insert.insert_after != TVI_LAST) {
    Node* a = Find(insert.insert_after);
    // insert_after must be a live child of the same parent.
    if (!a || a->parent != parent) return {};
    after = a;
  }
  auto node = std::make_unique<Node>();
  node->handle = NewHandle();
  node->text = insert.text;
  node->image = insert.image;
  node->selected_image = insert.selected_image;
  node->data = insert.data;
  node->children = insert.children;
  Node* n = node.get();
  // Taken before linking, since a first child can give an Auto parent its button.
  const bool parent_had_button = parent != root_.get() && HasButton(parent);
  nodes_.emplace(n->handle, std::move(node));
  Link(n, parent, after);
  // Below a collapsed item the rows stay as they are: only the parent's button may appear.
  // A fill of thousands of items under collapsed ones then costs no layout and no repaint.
  if (RowShown(n)) {
    RowsChanged();
  } else if (RowShown(parent) && HasButton(parent) != parent_had_button) {
    RepaintRows();
  }
  return TreeItem(n->handle);
}

bool TreeView::RowShown(const Node* n) const {
  // Top-level items are always shown; any other is shown only when every ancestor below the root
  // is expanded.
  for (const Node* p = n->parent; p && p != root_.get(); p = p->parent) {
    if (!p->expanded) return false;
  }
  return true;
}

TreeItem TreeView::InsertItem(const std::string& text, TreeItem parent, TreeItem insert_after) {
  TreeInsert ins;
  ins.text = text;
  ins.parent = parent;
  ins.insert_after = insert_after;
  return InsertItem(ins);
}

TreeItem TreeView::InsertItem(const std::string& text, int image, int selected_image, TreeItem parent,
                              TreeItem insert_after) {
  TreeInsert ins;
  ins.text = text;
  ins.image = image;
  ins.selected_image = selected_image;
  ins.parent = parent;
  ins.insert_after = insert_after;
  return InsertItem(ins);
}

void TreeView::CollectSubtree(Node* n, std::vector<Node*>& out) const {
  // Post-order: children come before their parent, so deletion notices go out from the leaves up.
  for (Node* c = n->first; c; c = c->next) CollectSubtree(c, out);
  out.push_back(n);
}

bool TreeView::IsAncestor(const Node* ancestor, const Node* n) const {
  // n itself does not count as its own ancestor.
  for (const Node* p = n ? n->parent : nullptr; p; p = p->parent) {
    if (p == ancestor) return true;
  }
  return false;
}

bool TreeView::DeleteItem(TreeItem item) {
  Node* n = Find(item);
  if (!n) return false;
  // The handle is kept because every notification below may delete n.
  const std::uint32_t handle = n->handle;
  if (caret_ && (caret_ == n || IsAncestor(n, caret_))) {
    // The caret moves to the next sibling, else the previous one, else the parent unless that is
    // the root, else nowhere.
    Node* target = n->next ? n->next : n->prev ? n->prev : (n->parent != root_.get() ? n->parent : nullptr);
    TreeNotify changing;
    changing.code = TVN_SELCHANGING;
    changing.item = HandleOf(target);
    changing.old_item = HandleOf(caret_);
    Notify(changing);  // the caret must leave the deleted items: no refusal here
    // Found again by handle: the handler may already have deleted the item, and then there is
    // nothing left to do.
    n = Find(TreeItem(handle));
    if (!n) return true;
    // Worked out again, since the handler may have changed the siblings.
    target = n->next ? n->next : n->prev ? n->prev : (n->parent != root_.get() ? n->parent : nullptr);
    const TreeItem old = HandleOf(caret_);
    if (caret_) caret_->selected = false;
    caret_ = target;
    if (target) target->selected = true;
    TreeNotify changed;
    changed.code = TVN_SELCHANGED;
    changed.item = HandleOf(target);
    changed.old_item = old;
    Notify(changed);
    n = Find(TreeItem(handle));
    if (!n) return true;
  }
  std::vector<Node*> doomed;
  CollectSubtree(n, doomed);
  // Every doomed node is marked before any notice, so handlers that pass these handles find
  // nothing.
  for (Node* d : doomed) d->dying = true;
  // A caret still inside the subtree after the notices is dropped without further notice.
  if (caret_ && caret_->dying) caret_ = nullptr;
  // Only the top node is unlinked; its descendants go with it.
  Unlink(n);
  for (Node* d : doomed) {
    TreeNotify del;
    del.code = TVN_DELETEITEM;
    del.item = TreeItem(d->handle);
    del.item_data = d->data;
    Notify(del);
  }
  // Erased only after all notices, so the nodes stay in memory until every handler has run.
  for (Node* d : doomed) nodes_.erase(d->handle);
  RowsChanged();
  return true;
}

bool TreeView::DeleteAllItems() {
  // The caret is dropped without selection-change notices.
  caret_ = nullptr;
  std::vector<Node*> doomed;
  for (Node* r = root_->first; r; r = r->next) CollectSubtree(r, doomed);
  for (Node* d : doomed) d->dying = true;
  // The root's links are cleared before the notices, so handlers see an empty tree.
  root_->first = root_->last = nullptr;
  for (Node* d : doomed) {
    TreeNotify del;
    del.code = TVN_DELETEITEM;
    del.item = TreeItem(d->handle);
    del.item_data = d->data;
    Notify(del);
  }
  for (Node* d : doomed) nodes_.erase(d->handle);
  // The view goes back to the top along with the empty tree.
  top_row_ = 0;
  RowsChanged();
  return true;
}

// --- relations -------------------------------------------------------------------------------

TreeItem TreeView::GetRootItem() const { return HandleOf(root_->first); }

TreeItem TreeView::GetChildItem(TreeItem item) const {
  const Node* n = Find(item);
  return n ? HandleOf(n->first) : TreeItem();
}

TreeItem TreeView::GetNextSiblingItem(TreeItem item) const {
  const Node* n = Find(item);
  return n ? HandleOf(n->next) : TreeItem();
}

TreeItem TreeView::GetPrevSiblingItem(TreeItem item) const {
  const Node* n = Find(item);
  return n ? HandleOf(n->prev) : TreeItem();
}

TreeItem TreeView::GetParentItem(TreeItem item) const {
  const Node* n = Find(item);
  return n ? HandleOf(n->parent) : TreeItem();
}

const std::vector<TreeView::Node*>& TreeView::Rows() const {
  // The cache is rebuilt only after RowsChanged has marked it dirty.
  if (!rows_dirty_) return rows_;
  rows_.clear();
  // Depth first through expanded items only.
  std::vector<Node*> stack;
  // Roots are pushed last first, so the first root is popped first; children are pushed the same
  // way, giving pre-order.
  for (Node* r = root_->last; r; r = r->prev) stack.push_back(r);
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    rows_.push_back(n);
    if (n->expanded) {
      for (Node* c = n->last; c; c = c->prev) stack.push_back(c);
    }
  }
  rows_dirty_ = false;
  return rows_;
}

int TreeView::RowOf(const Node* n) const {
  const auto& rows = Rows();
  // A linear search of the rows; -1 when the item is hidden under a collapsed ancestor.
  auto it = std::find(rows.begin(), rows.end(), n);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

TreeItem TreeView::GetFirstVisibleItem() const {
  const auto& rows = Rows();
  // top_row_ can lie past the rows until the queued layout clamps it; that gives an empty handle.
  return top_row_ < int(rows.size()) ? HandleOf(rows[std::size_t(top_row_)]) : TreeItem();
}

TreeItem TreeView::GetNextVisibleItem(TreeItem item) const {
  const int row = RowOf(Find(item));
  const auto& rows = Rows();
  return row >= 0 && row + 1 < int(rows.size()) ? HandleOf(rows[std::size_t(row + 1)]) : TreeItem();
}

TreeItem TreeView::GetPrevVisibleItem(TreeItem item) const {
  const int row = RowOf(Find(item));
  return row > 0 ? HandleOf(Rows()[std::size_t(row - 1)]) : TreeItem();
}

TreeItem TreeView::GetLastVisibleItem() const {
  const auto& rows = Rows();
  return rows.empty() ? TreeItem() : HandleOf(rows.back());
}

bool TreeView::HasButton(const Node* n) const {
  switch (n->children) {
    case ChildIndicator::Yes: return true;
    case ChildIndicator::No: return false;
    // Auto: a button only while the item has at least one child.
    case ChildIndicator::Auto: return n->first != nullptr;
  }
  return false;
}

bool TreeView::ItemHasChildren(TreeItem item) const {
  const Node* n = Find(item);
  return n && HasButton(n);
}

// --- content ---------------------------------------------------------------------------------

std::string TreeView::GetItemText(TreeItem item) const {
  const Node* n = Find(item);
  return n ? n->text : std::string();
}

bool TreeView::SetItemText(TreeItem item, const std::string& text) {
  Node* n = Find(item);
  if (!n) return false;
  n->text = text;
  // The width is measured again at the next layout.
  n->text_width = -1;
  // The number of rows does not change, so a repaint is enough.
  update();
  return true;
}

bool TreeView::GetItemImage(TreeItem item, int& image, int& selected_image) const {
  const Node* n = Find(item);
  if (!n) return false;
  image = n->image;
  selected_image = n->selected_image;
  return true;
}

bool TreeView::SetItemImage(TreeItem item, int image, int selected_image) {
  Node* n = Find(item);
  if (!n) return false;
  n->image = image;
  n->selected_image = selected_image;
  update();
  return true;
}

TreeItemData TreeView::GetItemData(TreeItem item) const {
  const Node* n = Find(item);
  return n ? n->data : 0;
}

bool TreeView::SetItemData(TreeItem item, TreeItemData data) {
  Node* n = Find(item);
  if (!n) return false;
  n->data = data;
  return true;
}

bool TreeView::SetChildIndicator(TreeItem item, ChildIndicator children) {
  Node* n = Find(item);
  if (!n) return false;
  // Only the button depends on this, so no row layout is queued.
  n->children = children;
  update();
  return true;
}

ChildIndicator TreeView::GetChildIndicator(TreeItem item) const {
  const Node* n = Find(item);
  return n ? n->children : ChildIndicator::Auto;
}

// --- notifications ---------------------------------------------------------------------------

std::intptr_t TreeView::Notify(TreeNotify& nm) { return SendNotify(nm); }

void TreeView::NotifySimple(int code, Point pt) {
  TreeNotify nm;
  nm.code = code;
  nm.pt = pt;
  Notify(nm);
}

// --- expansion -------------------------------------------------------------------------------

bool TreeView::Expand(TreeItem item, std::uint32_t action) {
  Node* n = Find(item);
  return n && ExpandNode(n, action, false);
}

bool TreeView::ExpandNode(Node* n, std::uint32_t action, bool by_user) {
  const std::uint32_t handle = n->handle;
  // The reset flag makes a collapse also delete the children.
  const bool reset = (action & TVE_COLLAPSERESET) != 0;
  // The low bits give the operation; TVE_TOGGLE, both bits, becomes the opposite of the current
  // state.
  std::uint32_t op = action & TVE_TOGGLE;
  if (op == TVE_TOGGLE) op = n->expanded ? TVE_COLLAPSE : TVE_EXPAND;
  // No operation bits: nothing is done and false is returned.
  if (op == 0) return false;

  auto notify = [&](int code, std::uint32_t what) -> bool {  // false when refused or gone
    TreeNotify nm;
    nm.code = code;
    nm.action = int(what);
    nm.item = TreeItem(handle);
    nm.item_data = n->data;
    // Only a refused TVN_ITEMEXPANDING counts; what TVN_ITEMEXPANDED returns is ignored. n is
    // looked up again so the caller sees the node or null.
    const bool refused = Notify(nm) != 0 && code == TVN_ITEMEXPANDING;
    n = Find(TreeItem(handle));
    return !refused && n;
  };

  if (op == TVE_EXPAND) {
    if (n->expanded) return true;
    // With no children and no forced button there is nothing to expand.
    if (!n->first && n->children != ChildIndicator::Yes) return false;
    // User expands always send notices; programmatic ones only until the item has expanded once.
    const bool notices = by_user || !n->expanded_once;
    if (notices && !notify(TVN_ITEMEXPANDING, TVE_EXPAND)) return false;
    n->expanded = true;
    n->expanded_once = true;
    RowsChanged();
    // If the handler deleted the item, it stops here but still reports success.
    if (notices && !notify(TVN_ITEMEXPANDED, TVE_EXPAND)) return true;
    if (by_user && n->first) {
      // Show as many of the new rows as fit, keeping the item itself in view.
      const int row = RowOf(n);
      int last = row;
      for (const Node* c = n->first; c; c = c->next) ++last;
      const int full = int(GetVisibleCount());
      // Example: row 10 with 3 children gives last 13; with 5 rows fitting and top_row_ 6, 13 >=
      // 11, so it scrolls to min(10, 9) = 9, showing rows 9 to 13.
      if (row >= 0 && last >= top_row_ + full) ScrollTo(std::min(row, last - full + 1));
    }
    return true;
  }

  // Collapsing a collapsed item without reset does nothing and succeeds.
  if (!n->expanded && !reset) return true;
  // Programmatic collapses send no notices.
  if (by_user && !notify(TVN_ITEMEXPANDING, TVE_COLLAPSE)) return false;
  n->expanded = false;
  // A caret inside the collapsed subtree moves to the item itself; a refusal leaves it hidden.
  if (caret_ && IsAncestor(n, caret_)) ChangeCaret(n, TVC_UNKNOWN);
  n = Find(TreeItem(handle));
  if (!n) return true;
  if (reset) {
    // Children are deleted one by one, and n is found again after each, since every deletion
    // notifies.
    while (n && n->first) {
      DeleteItem(TreeItem(n->first->handle));
      n = Find(TreeItem(handle));
    }
    if (!n) return true;
    // The next programmatic expand then sends its notices again.
    n->expanded_once = false;
  }
  RowsChanged();
  if (by_user) notify(TVN_ITEMEXPANDED, TVE_COLLAPSE);
  return true;
}

bool TreeView::IsExpanded(TreeItem item) const {
  const Node* n = Find(item);
  return n && n->expanded;
}

bool TreeView::HasExpandedOnce(TreeItem item) const {
  const Node* n = Find(item);
  return n && n->expanded_once;
}

void TreeView::ExpandAllByUser(Node* n) {
  if (!n) return;
  const std::uint32_t handle = n->handle;
  // A refused or failed expand still goes on to the children already present.
  if (!n->expanded) ExpandNode(n, TVE_EXPAND, true);
  n = Find(TreeItem(handle));
  if (!n) return;
  std::vector<std::uint32_t> children;
  // The child handles are taken before recursing, since expansion notices may add, remove or
  // delete children.
  for (Node* c = n->first; c; c = c->next) children.push_back(c->handle);
  for (std::uint32_t c : children) ExpandAllByUser(Find(TreeItem(c)));
}

// --- caret and marks -------------------------------------------------------------------------

TreeItem TreeView::GetCaretItem() const { return HandleOf(caret_); }

bool TreeView::ChangeCaret(Node* n, int cause) {
  // Moving to the current caret sends no notices.
  if (n == caret_) return true;
  const std::uint32_t handle = n ? n->handle : 0;
  TreeNotify changing;
  changing.code = TVN_SELCHANGING;
  changing.action = cause;
  changing.item = HandleOf(n);
  changing.old_item = HandleOf(caret_);
  // A nonzero answer to TVN_SELCHANGING refuses the move.
  if (Notify(changing) != 0) return false;
  n = handle ? Find(TreeItem(handle)) : nullptr;
  // The target was deleted during the notice, so the move fails.
  if (handle && !n) return false;
  const TreeItem old = HandleOf(caret_);
  if (caret_) caret_->selected = false;
  caret_ = n;
  if (n) n->selected = true;
  TreeNotify changed;
  changed.code = TVN_SELCHANGED;
  changed.action = cause;
  changed.item = HandleOf(n);
  changed.old_item = old;
  Notify(changed);
  update();
  return true;
}

bool TreeView::SelectItem(TreeItem item) {
  // A null item clears the caret, which can still be refused.
  if (!item) return ChangeCaret(nullptr, TVC_UNKNOWN);
  // The ancestors are expanded and the row scrolled into view before the caret moves; that can
  // delete the item, hence the second Find.
  if (!Find(item) || !EnsureVisible(item)) return false;
  Node* n = Find(item);
  return n && ChangeCaret(n, TVC_UNKNOWN);
}

bool TreeView::IsItemSelected(TreeItem item) const {
  const Node* n = Find(item);
  return n && n->selected;
}

// Sets the mark without moving the caret and without notices.
bool TreeView::SetItemSelected(TreeItem item, bool selected) {
  Node* n = Find(item);
  if (!n) return false;
  if (n->selected != selected) {
    n->selected = selected;
    update();
  }
  return true;
}

// --- rows and scrolling ----------------------------------------------------------------------

void TreeView::RowsChanged() {
  rows_dirty_ = true;
  // The first call queues one UpdateScrollBar on the event loop; later calls before it runs only
  // mark the rows dirty and repaint.
  if (!layout_pending_) {
    layout_pending_ = true;
    // Many insertions in a row cost one layout: the scroll bar follows once they are done.
    QMetaObject::invokeMethod(
        this,
        [this] {
          layout_pending_ = false;
          UpdateScrollBar();
        },
        Qt::QueuedConnection);
  }
  RepaintRows();
}

void TreeView::RepaintRows() {
  // The rows only: the scroll bar repaints itself when its range or position changes, and
  // drawing it again with every change of the rows would cost more than the rows themselves.
  InvalidateRect(GetClientRect());
}

unsigned TreeView::GetVisibleCount() const {
  const int h = GetItemHeight();
  // Only whole rows count. Example: a 100-pixel client with 18-pixel rows gives 5.
  return h > 0 ? unsigned(std::max(0, GetClientRect().Height() / h)) : 0;
}

void TreeView::ScrollTo(int top_row) {
  const int rows = int(Rows().size());
  // The top row is capped so that the last page is full.
  const int max_top = std::max(0, rows - int(GetVisibleCount()));
  top_row = std::clamp(top_row, 0, max_top);
  if (top_row == top_row_) return;
  top_row_ = top_row;
  {
    // The signal is blocked so the scroll bar's valueChanged handler does not repeat the update.
    const QSignalBlocker block(vscroll_);
    vscroll_->setValue(top_row_);
  }
  update();
}

void TreeView::UpdateScrollBar() {
  const int rows = int(Rows().size());
  const int full = int(GetVisibleCount());
  const int max_top = std::max(0, rows - full);
  top_row_ = std::clamp(top_row_, 0, max_top);
  // The scroll bar is needed only for a created window with more rows than fit; when not even one
  // row fits, none is shown.
  const bool needed = IsWindow() && rows > full && full > 0;
  // True when the scroll bar's visibility has to change.
  const bool shown_or_hidden = needed != !vscroll_->isHidden();
  if (shown_or_hidden) {
    vscroll_->setVisible(needed);
    // Reserving the bar's width narrows the client area, so GetClientRect below already excludes
    // it.
    SetScrollBarSpace(needed ? kScrollBarWidth : 0, 0);
  }
  if (needed) {
    const Rect client = GetClientRect();
    // The bar sits just right of the client area, as tall as it.
    vscroll_->setGeometry(ClientOrigin().x() + client.Width(), ClientOrigin().y(), kScrollBarWidth, client.Height());
    const QSignalBlocker block(vscroll_);
    vscroll_->setRange(0, max_top);
    vscroll_->setPageStep(std::max(1, full));
    vscroll_->setSingleStep(1);
    vscroll_->setValue(top_row_);
  }
  if (shown_or_hidden) {
    // A change of visibility changed the client width, so everything is repainted.
    update();
  } else {
    RepaintRows();
  }
}

bool TreeView::EnsureVisible(TreeItem item) {
  Node* n = Find(item);
  if (!n) return false;
  std::vector<std::uint32_t> ancestors;
  // Ancestors are kept by handle and expanded from the outermost down; each expansion can notify,
  // so each is found again first.
  for (Node* p = n->parent; p && p != root_.get(); p = p->parent) ancestors.push_back(p->handle);
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    if (Node* a = Find(TreeItem(*it)); a && !a->expanded) ExpandNode(a, TVE_EXPAND, false);
  }
  n = Find(item);
  if (!n) return false;
  const int row = RowOf(n);
  if (row < 0) return false;
  // At least 1, so even a window too short for a row scrolls to the item.
  const int full = std::max(1, int(GetVisibleCount()));
  if (row < top_row_) {
    ScrollTo(row);
  } else if (row >= top_row_ + full) {
    // Below the view: the item becomes the bottom row.
    ScrollTo(row - full + 1);
  }
  return true;
}

bool TreeView::SelectSetFirstVisible(TreeItem item) {
  const int row = RowOf(Find(item));
  if (row < 0) return false;
  // ScrollTo clamps, so near the end the item may not land on the top row.
  ScrollTo(row);
  return true;
}

// --- geometry --------------------------------------------------------------------------------

void TreeView::SetFont(const Font& font, bool redraw) {
  // Cached widths are checked against font_number_ at layout and measured again lazily.
  ++font_number_;  // every text is measured again
  Window::SetFont(font, redraw);
}

int TreeView::GetItemHeight() const {
  const QFontMetrics fm(ToQFont(GetFont()));
  int h = fm.height() + 3;
  if (images_) h = std::max(h, images_->GetIconSize().cy);
  // Rounded up to an even height. Example: 17 becomes 18.
  return (h + 1) & ~1;
}

void TreeView::SetIndent(int indent) {
  // The minimum indent fits the button box with two pixels to spare on each side: 13.
  indent_ = std::max(kButtonBox + 4, indent);
  update();
}

ImageList* TreeView::SetImageList(ImageList* images) {
  ImageList* old = std::exchange(images_, images);
  RowsChanged();
  return old;
}

int TreeView::Level(const Node* n) const {
  int level = 0;
  for (const Node* p = n->parent; p && p != root_.get(); p = p->parent) ++level;
  return level;
}

TreeView::RowLayout TreeView::Layout(const Node* n, int row) const {
  RowLayout l;
  const int h = GetItemHeight();
  // Rows above top_row_ get negative tops; callers pass only rows they care about.
  const int top = (row - top_row_) * h;
  const Rect client = GetClientRect();
  l.row = {0, top, client.right, top + h};
  const int level = Level(n);
  // TVS_LINESATROOT adds one column, so roots get an indent and a button. Example: level 2 with
  // lines at root and an indent of 19 ends the indent at 57.
  const int columns = level + ((GetStyle() & TVS_LINESATROOT) ? 1 : 0);
  l.indent_right = columns * indent_;
  // Roots have a button column only with lines at the root.
  l.has_button = (GetStyle() & TVS_HASBUTTONS) && HasButton(n) && columns > 0;
  // The button takes the last indent column, the one just left of the icon or label.
  if (l.has_button) l.button = {l.indent_right - indent_, top, l.indent_right, top + h};
  int x = l.indent_right;
  if (images_) {
    const Size s = images_->GetIconSize();
    const int y = top + (h - s.cy) / 2;
    l.icon = {x, y, x + s.cx, y + s.cy};
    // One pixel of gap follows the icon.
    x += s.cx + 1;
  }
  if (n->text_width < 0 || n->text_width_font != font_number_) {
    n->text_width = QFontMetrics(ToQFont(GetFont())).horizontalAdvance(ToQString(n->text));
    n->text_width_font = font_number_;
  }
  // The label is 4 pixels wider than its text; DrawItem takes 2 off each side for the text.
  l.label = {x, top, x + n->text_width + 4, top + h};
  return l;
}

TreeItem TreeView::HitTest(Point pt, std::uint32_t* flags) const {
  std::uint32_t f = 0;
  const Rect client = GetClientRect();
  // Points outside the client area only get position flags, which can combine, such as above and
  // left, and no item.
  if (pt.y < 0) f |= TVHT_ABOVE;
  if (pt.y >= client.bottom) f |= TVHT_BELOW;
  if (pt.x < 0) f |= TVHT_TOLEFT;
  if (pt.x >= client.right) f |= TVHT_TORIGHT;
  if (f) {
    if (flags) *flags = f;
    return {};
  }
  const auto& rows = Rows();
  const int h = GetItemHeight();
  // The row under the point, counted from the first row shown.
  const int row = top_row_ + pt.y / std::max(1, h);
  if (row >= int(rows.size())) {
    if (flags) *flags = TVHT_NOWHERE;
    return {};
  }
  const Node* n = rows[std::size_t(row)];
  const RowLayout l = Layout(n, row);
  if (pt.x < l.indent_right) {
    // Inside the indent, only the button rectangle counts as the button.
    f = (l.has_button && l.button.Contains(pt)) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (!l.icon.IsEmpty() && pt.x < l.icon.right) {
    f = TVHT_ONITEMICON;
  } else if (pt.x < l.label.right) {
    f = TVHT_ONITEMLABEL;
  } else {
    f = TVHT_ONITEMRIGHT;
  }
  if (flags) *flags = f;
  return HandleOf(n);
}

bool TreeView::GetItemRect(TreeItem item, Rect* rect, bool text_only) const {
  const Node* n = Find(item);
  const int row = n ? RowOf(n) : -1;
  if (row < 0 || !rect) return false;
  const RowLayout l = Layout(n, row);
  *rect = text_only ? l.label : l.row;
  return true;
}

// --- painting --------------------------------------------------------------------------------

bool TreeView::OnDrawItem(DC&, TreeItemPaint&) { return false; }

void TreeView::OnPaint(DC& dc) {
  dc.SelectObject(GetFont());
  dc.SetBkMode(TRANSPARENT);
  const auto& rows = Rows();
  const int h = std::max(1, GetItemHeight());
  const int first = std::min(top_row_, int(rows.size()));
  // One extra row covers a partly shown row at the bottom.
  const int last = std::min(int(rows.size()), top_row_ + GetClientRect().Height() / h + 1);
  // A copy of the rows: drawing must not depend on the row cache staying put.
  const std::vector<Node*> shown(rows.begin() + first, rows.begin() + std::max(first, last));
  for (std::size_t i = 0; i < shown.size(); ++i) DrawItem(dc, shown[i], first + int(i));
}

void TreeView::DrawItem(DC& dc, Node* n, int row) {
  const RowLayout l = Layout(n, row);
  const bool focused = HasFocus();
  // Selection shows only with focus or with TVS_SHOWSELALWAYS, and without focus it uses the
  // button face.
  const bool show_selected = n->selected && (focused || (GetStyle() & TVS_SHOWSELALWAYS));
  TreeItemPaint info;
  info.item = HandleOf(n);
  info.row = l.row;
  info.label = l.label;
  info.level = Level(n);
  info.selected = n->selected;
  info.caret = n == caret_;
  info.focused = focused;
  info.back_color = show_selected ? GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : GetBackgroundColor();
  info.text_color = show_selected && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
  // A subclass that draws the item itself returns true and skips the default drawing.
  if (OnDrawItem(dc, info)) return;

  const int mid_y = l.row.top + l.row.Height() / 2;
  if (GetStyle() & TVS_HASLINES) {
    const COLORREF ink = RGB(128, 128, 128);
    const int root_column = (GetStyle() & TVS_LINESATROOT) ? 1 : 0;
    // The dots of the row's lines are drawn in one call: one call a dot cost more than the
    // rest of the row.
    QPolygon dots;
    auto vline = [&](int x, int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        // Only points where x + y is even are drawn, in client coordinates, so the dotted pattern
        // runs on unbroken from one row to the next.
        if ((x + y) % 2 == 0) dots << QPoint(x, y);
      }
    };
    // The item's own column is the one its button uses; it is -1 for roots without lines at the
    // root, which then draw no line of their own.
    const int own_column = info.level + root_column - 1;
    if (own_column >= 0) {
      const int cx = own_column * indent_ + indent_ / 2;
      // The horizontal line runs from the column's centre to the end of the indent.
      for (int x = cx; x < l.indent_right; ++x) {
        if ((x + mid_y) % 2 == 0) dots << QPoint(x, mid_y);
      }
      const bool first_root = n->parent == root_.get() && !n->prev;
      // The vertical line starts at the middle for the very first root, otherwise at the row top;
      // it runs to the bottom when a sibling follows, else stops at the middle, making an elbow.
      vline(cx, first_root ? mid_y : l.row.top, n->next ? l.row.bottom : mid_y + 1);
    }
    // Lines of the ancestors that have siblings below.
    for (const Node* a = n->parent; a && a != root_.get(); a = a->parent) {
      const int column = Level(a) + root_column - 1;
      // An ancestor's line passes through this row only when that ancestor has a later sibling.
      if (column >= 0 && a->next) vline(column * indent_ + indent_ / 2, l.row.top, l.row.bottom);
    }
    if (!dots.isEmpty()) {
      QPainter& painter = dc.painter();
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setPen(QPen(ToQColor(ink), 0));
      painter.drawPoints(dots);
      painter.restore();
    }
  }
  if (l.has_button) {
    // The box is centred in the button column. Example: an indent of 19 puts it 5 pixels in.
    const int bx = l.button.left + (indent_ - kButtonBox) / 2;
    const int by = mid_y - kButtonBox / 2;
    const Rect box = Rect::FromSize(bx, by, kButtonBox, kButtonBox);
    dc.FillSolidRect(box, RGB(255, 255, 255));
    dc.FrameRect(box, Brush::Solid(RGB(128, 128, 128)));
    // The horizontal bar is always drawn; a collapsed item adds the vertical bar, making a plus.
    dc.FillSolidRect(Rect::FromSize(bx + 2, mid_y, kButtonBox - 4, 1), RGB(0, 0, 0));
    if (!n->expanded) dc.FillSolidRect(Rect::FromSize(bx + kButtonBox / 2, by + 2, 1, kButtonBox - 4), RGB(0, 0, 0));
  }
  if (images_ && !l.icon.IsEmpty()) {
    // The image shown follows the selection mark, not the caret.
    images_->Draw(dc, n->selected ? n->selected_image : n->image, l.icon.TopLeft(), ILD_TRANSPARENT);
  }
  // The label background is filled only when it differs from the window background.
  if (info.back_color != GetBackgroundColor()) dc.FillSolidRect(l.label, info.back_color);
  dc.SetTextColor(info.text_color);
  Rect text = l.label.Deflate(2, 0);
  // DT_NOPREFIX keeps "&" literal; DT_NOCLIP lets text wider than the label draw past it.
  dc.DrawText(n->text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  // The focus rectangle marks the caret only while the tree has focus.
  if (info.caret && focused) dc.DrawFocusRect(l.label);
}

void TreeView::OnSize(int type, int cx, int cy) {
  Window::OnSize(type, cx, cy);
  // A resize changes how many rows fit, so the scroll bar's range is set again.
  UpdateScrollBar();
}

// --- input: the tree's own processing --------------------------------------------------------

void TreeView::OnLButtonDown(std::uint32_t, Point pt) {
  if (!HasFocus()) SetFocus();
  std::uint32_t where = 0;
  Node* n = Find(HitTest(pt, &where));
  if (!n) return;
  if (where & TVHT_ONITEMBUTTON) {
    // The button toggles without moving the caret.
    ExpandNode(n, TVE_TOGGLE, true);
  } else if ((where & TVHT_ONITEM) || ((GetStyle() & TVS_FULLROWSELECT) && (where & TVHT_ONITEMRIGHT))) {
    ChangeCaret(n, TVC_BYMOUSE);
  }
}

// NM_CLICK goes out on every button release, even away from any item.
void TreeView::OnLButtonUp(std::uint32_t, Point pt) { NotifySimple(NM_CLICK, pt); }

void TreeView::OnLButtonDblClk(std::uint32_t, Point pt) {
  std::uint32_t where = 0;
  const TreeItem item = HitTest(pt, &where);
  TreeNotify nm;
  nm.code = NM_DBLCLK;
  nm.pt = pt;
  // A nonzero answer to NM_DBLCLK stops the item's toggle.
  if (Notify(nm) != 0) return;
  if (Node* n = Find(item); n && (where & (TVHT_ONITEM | TVHT_ONITEMBUTTON))) ExpandNode(n, TVE_TOGGLE, true);
}

void TreeView::OnRButtonDown(std::uint32_t, Point) {
  if (!HasFocus()) SetFocus();
}

void TreeView::OnRButtonUp(std::uint32_t, Point pt) { NotifySimple(NM_RCLICK, pt); }

// Each notch of 120 scrolls 3 rows, and a delta under 120 scrolls none. Example: a delta of -240
// moves 6 rows down.
void TreeView::OnMouseWheel(std::uint32_t, int delta, Point) { ScrollTo(top_row_ - delta / 120 * 3); }

void TreeView::OnKeyDown(std::uint32_t vk, std::uint32_t, std::uint32_t) {
  TreeNotify key;
  key.code = TVN_KEYDOWN;
  key.key = vk;
  // TVN_KEYDOWN is sent first, and its answer does not stop the tree's own handling.
  Notify(key);

  Node* c = caret_;
  const auto& rows = Rows();
  const int count = int(rows.size());
  const int row = c ? RowOf(c) : -1;
  // Moves past either end stay on the first or last row.
  auto row_node = [&](int r) -> Node* { return count == 0 ? nullptr : rows[std::size_t(std::clamp(r, 0, count - 1))]; };
  Node* target = nullptr;
  // A page move keeps one row of overlap.
  const int page = std::max(1, int(GetVisibleCount()) - 1);
  switch (vk) {
    case VK_UP: target = row < 0 ? row_node(0) : row_node(row - 1); break;
    case VK_DOWN: target = row < 0 ? row_node(0) : row_node(row + 1); break;
    case VK_HOME: target = row_node(0); break;
    case VK_END: target = row_node(count - 1); break;
    // With no caret, row is -1 and the clamp sends page up to the first row.
    case VK_PRIOR: target = row_node(row - page); break;
    case VK_NEXT: target = row_node(row < 0 ? page : row + page); break;
    case VK_LEFT:
      // Left collapses an expanded caret; otherwise it moves to the parent.
      if (c && c->expanded) {
        ExpandNode(c, TVE_COLLAPSE, true);
      } else if (c && c->parent != root_.get()) {
        target = c->parent;
      }
      break;
    case VK_BACK:
      if (c && c->parent != root_.get()) target = c->parent;
      break;
    case VK_RIGHT:
      // Right expands an item with a button; on an expanded one it moves to the first child.
      if (c && !c->expanded && HasButton(c)) {
        ExpandNode(c, TVE_EXPAND, true);
      } else if (c && c->expanded && c->first) {
        target = c->first;
      }
      break;
    case VK_ADD:
      if (c && !c->expanded) ExpandNode(c, TVE_EXPAND, true);
      break;
    case VK_SUBTRACT:
      if (c && c->expanded) ExpandNode(c, TVE_COLLAPSE, true);
      break;
    case VK_MULTIPLY: ExpandAllByUser(c); break;
    case VK_RETURN: NotifySimple(NM_RETURN, {}); break;
    default: break;
  }
  if (target && target != caret_) {
    const TreeItem item = HandleOf(target);
    // The view scrolls only after the caret move was accepted.
    if (ChangeCaret(target, TVC_BYKEYBOARD)) EnsureVisible(item);
  }
}

void TreeView::OnChar(std::uint32_t ch, std::uint32_t, std::uint32_t) {
  // Control characters, space and DEL start no search.
  if (ch < 0x21 || ch == 0x7F) return;
  // The next visible item after the caret whose text starts with the character.
  const char32_t c = char32_t(ch);
  const QString prefix = QString::fromUcs4(&c, 1);
  const auto& rows = Rows();
  const int count = int(rows.size());
  const int start = caret_ ? RowOf(caret_) : -1;
  // The search wraps around: it starts after the caret, or at the first row when there is none,
  // and checks the caret's own row last.
  for (int i = 1; i <= count; ++i) {
    Node* n = rows[std::size_t((start + i + count) % count)];
    if (ToQString(n->text).startsWith(prefix, Qt::CaseInsensitive)) {
      const TreeItem item = HandleOf(n);
      if (n != caret_ && ChangeCaret(n, TVC_BYKEYBOARD)) EnsureVisible(item);
      return;
    }
  }
}

void TreeView::OnSetFocus(Window* old_focus) {
  Window::OnSetFocus(old_focus);
  update();
  // The repaint switches the selection colours between focused and unfocused.
  NotifySimple(NM_SETFOCUS, {});
}

void TreeView::OnKillFocus(Window* new_focus) {
  Window::OnKillFocus(new_focus);
  update();
  NotifySimple(NM_KILLFOCUS, {});
}

}  // namespace ui
