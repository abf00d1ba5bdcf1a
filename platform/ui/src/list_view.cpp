/*
 * Hosts a Qt tree widget as a flat, multi-column list view driven by list-view style flags,
 * columns and item calls. Items are top-level rows whose first column holds the label and, under
 * Qt::UserRole, the image index. A delegate installed on the tree reads the view's extended style
 * by reference, so it sees every change made through SetExtendedListViewStyle. Double clicks and
 * selection changes become NM_DBLCLK and LVN_ITEMCHANGED notifications, sent only once the window
 * exists. Columns must be inserted before items, since InsertItem refuses a tree with no columns.
 */
#include "ui/list_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "ui/image_list.h"
#include "ui/qt_bridge.h"

namespace ui {

namespace {

// Without full-row select only the first column shows the selection, and a press on another
// column selects nothing.
class FirstColumnSelection : public QStyledItemDelegate {
 public:
  // Holds a reference to the view's extended style rather than a copy, so a later
  // SetExtendedListViewStyle takes effect at the next repaint without touching the delegate.
  FirstColumnSelection(QTreeWidget* tree, const std::uint32_t& ex_style)
      : QStyledItemDelegate(tree), tree_(tree), ex_style_(ex_style) {
    // Watching the viewport is what lets eventFilter see presses before the view turns them into a
    // selection.
    tree->viewport()->installEventFilter(this);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shown(option);
    // Clearing the selected state on every column after the first leaves only the label cell
    // highlighted.
    if (!(ex_style_ & LVS_EX_FULLROWSELECT) && index.column() > 0) shown.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, shown, index);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!(ex_style_ & LVS_EX_FULLROWSELECT) &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
      const QModelIndex at = tree_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
      // Returning true swallows the press so the view never selects; a press on empty space below
      // the rows has an invalid index and passes through.
      if (at.isValid() && at.column() > 0) return true;
    }
    return QStyledItemDelegate::eventFilter(watched, e);
  }

 private:
  QTreeWidget* tree_;
  const std::uint32_t& ex_style_;
};

}  // namespace

ListView::ListView() : tree_(new QTreeWidget(this)) {
  tree_->setRootIsDecorated(false);
  tree_->setItemsExpandable(false);
  tree_->setUniformRowHeights(true);
  // Starting with no columns makes InsertItem return -1 until InsertColumn has added one.
  tree_->setColumnCount(0);
  tree_->setFrameShape(QFrame::NoFrame);
  tree_->setIconSize(QSize(16, 16));
  tree_->header()->setSectionsMovable(false);
  tree_->header()->setStretchLastSection(false);
  // The delegate is parented to the tree, which deletes it.
  tree_->setItemDelegate(new FirstColumnSelection(tree_, ex_style_));
  QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { Notify(NM_DBLCLK); });
  QObject::connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { Notify(LVN_ITEMCHANGED); });
}

ListView::~ListView() = default;

int ListView::OnCreate() {
  const std::uint32_t style = GetStyle();
  // The style is read once, at creation; later style changes do not reach the selection mode or
  // the header.
  tree_->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                  : QAbstractItemView::ExtendedSelection);
  tree_->setFont(ToQFont(GetFont()));
  tree_->setHeaderHidden(!(style & LVS_REPORT));
  return Window::OnCreate();
}

void ListView::OnSize(int type, int cx, int cy) {
  const QPoint origin = ClientOrigin();
  // The tree fills the whole client area, offset by the client origin.
  tree_->setGeometry(origin.x(), origin.y(), cx, cy);
  Window::OnSize(type, cx, cy);
}

void ListView::Notify(int code) {
  // The tree's signals can fire before the window exists, and those notifications are dropped.
  if (!IsWindow()) return;
  NotifyHeader header;
  header.code = code;
  SendNotify(header);
}

int ListView::InsertColumn(int index, const std::string& heading, int format, int width) {
  const int count = tree_->columnCount();
  if (index < 0) return -1;
  // An index past the end appends: with two columns, index 5 becomes 2.
  index = std::min(index, count);
  QTreeWidgetItem* head = tree_->headerItem();
  QStringList headings;
  // setHeaderLabels replaces every heading, so the current ones are collected first and the new
  // heading is inserted among them, shifting later headings right.
  for (int c = 0; c < count; ++c) headings << head->text(c);
  headings.insert(index, ToQString(heading));
  tree_->setColumnCount(count + 1);
  tree_->setHeaderLabels(headings);
  const Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                              : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
  head->setTextAlignment(index, align | Qt::AlignVCenter);
  // A negative width leaves the tree's default width.
  if (width >= 0) tree_->setColumnWidth(index, width);
  return index;
}

int ListView::GetColumnWidth(int column) const {
  return column >= 0 && column < tree_->columnCount() ? tree_->columnWidth(column) : 0;
}

std::string ListView::GetColumnHeading(int column) const {
  return column >= 0 && column < tree_->columnCount() ? FromQString(tree_->headerItem()->text(column)) : "";
}

ImageList* ListView::SetImageList(ImageList* images, int kind) {
  // Only the small list is kept; any other kind is ignored and returns nullptr.
  if (kind != LVSIL_SMALL) return nullptr;
  ImageList* before = small_images_;
  small_images_ = images;
  // Later rows get icons from this list; the tree's icon size follows its icon size.
  if (images) tree_->setIconSize(QSize(images->GetIconSize().cx, images->GetIconSize().cy));
  return before;
}

int ListView::InsertItem(int index, const std::string& text, int image) {
  if (index < 0 || tree_->columnCount() == 0) return -1;
  const QString label = ToQString(text);
  // Without sorting, an index past the end appends.
  int at = std::min(index, tree_->topLevelItemCount());
  if (GetStyle() & LVS_SORTASCENDING) {
    // After the last item that is not greater, found by halving the sorted list: a long list
    // fills in n log n, and one filled in order (each item not less than the last) in n.
    const auto not_greater = [&](int i) {
      return QString::compare(tree_->topLevelItem(i)->text(0), label, Qt::CaseInsensitive) <= 0;
    };
    int low = 0, high = tree_->topLevelItemCount();
    // If the new label sorts after the last row, the search is skipped and the row goes at the
    // end. Otherwise it is an upper bound: with rows "a", "b", "B", "c", inserting "b" lands at 3,
    // after both equal labels. The caller's index is ignored in this case.
    if (high > 0 && not_greater(high - 1)) low = high;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (not_greater(middle)) low = middle + 1;
      else high = middle;
    }
    at = low;
  }
  auto* item = new QTreeWidgetItem;
  item->setText(0, label);
  // The index is stored even when no icon is set, so GetItemImage returns what was passed in.
  item->setData(0, Qt::UserRole, image);
  if (small_images_ && image >= 0 && image < small_images_->GetImageCount()) {
    item->setIcon(0, QIcon(QPixmap::fromImage(small_images_->GetIcon(image).image())));
  }
  tree_->insertTopLevelItem(at, item);
  return at;
}

bool ListView::SetItemText(int item, int column, const std::string& text) {
  QTreeWidgetItem* it = item >= 0 ? tree_->topLevelItem(item) : nullptr;
  if (!it || column < 0 || column >= tree_->columnCount()) return false;
  it->setText(column, ToQString(text));
  return true;
}

bool ListView::DeleteItem(int item) {
  QTreeWidgetItem* it = item >= 0 ? tree_->topLevelItem(item) : nullptr;
  if (!it) return false;
  delete tree_->takeTopLevelItem(item);
  return true;
}

int ListView::GetSelectedCount() const {
  int count = 0;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) count += tree_->topLevelItem(i)->isSelected() ? 1 : 0;
  return count;
}

std::uint32_t ListView::SetExtendedListViewStyle(std::uint32_t mask, std::uint32_t style) {
  const std::uint32_t before = ex_style_;
  // A zero mask means all bits: mask 0 with style 0 clears every extended style.
  if (mask == 0) mask = ~0u;
  ex_style_ = (ex_style_ & ~mask) | (style & mask);
  // Repaints so the delegate draws with the new full-row-select bit.
  tree_->viewport()->update();
  return before;
}

bool ListView::DeleteAllItems() {
  tree_->clear();
  return true;
}

int ListView::GetItemCount() const { return tree_->topLevelItemCount(); }

std::string ListView::GetItemText(int item, int column) const {
  const QTreeWidgetItem* it = item >= 0 ? tree_->topLevelItem(item) : nullptr;
  return it ? FromQString(it->text(column)) : "";
}

int ListView::GetItemImage(int item) const {
  const QTreeWidgetItem* it = item >= 0 ? tree_->topLevelItem(item) : nullptr;
  return it ? it->data(0, Qt::UserRole).toInt() : -1;
}

int ListView::GetNextItem(int start, unsigned flags) const {
  // Starting at start + 1 makes -1 begin at the first row; any lower start also begins at 0.
  for (int i = std::max(start + 1, 0); i < tree_->topLevelItemCount(); ++i) {
    if (!(flags & LVNI_SELECTED) || tree_->topLevelItem(i)->isSelected()) return i;
  }
  return -1;
}

bool ListView::SetItemSelected(int item, bool selected) {
  QTreeWidgetItem* it = item >= 0 ? tree_->topLevelItem(item) : nullptr;
  if (!it) return false;
  // In single-selection mode other rows are cleared first, so at most one row stays selected.
  if (selected && (GetStyle() & LVS_SINGLESEL)) tree_->clearSelection();
  it->setSelected(selected);
  // Moves the current item to the row without changing the selection again.
  if (selected) tree_->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
  return true;
}

int ListView::FindItem(const std::string& text) const {
  const QString label = ToQString(text);
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    // Matches the first column exactly, case included, and returns the first match.
    if (tree_->topLevelItem(i)->text(0) == label) return i;
  }
  return -1;
}

Rect ListView::GetItemRect(int item) const {
  QTreeWidgetItem* it = item >= 0 ? tree_->topLevelItem(item) : nullptr;
  if (!it) return Rect();
  // visualItemRect is in viewport coordinates; mapping the viewport's origin into this widget and
  // subtracting the client origin gives client coordinates.
  const QRect r = tree_->visualItemRect(it).translated(tree_->viewport()->mapTo(this, QPoint(0, 0)) - ClientOrigin());
  // QRect's right and bottom are inclusive, so one is added: a rectangle at 0 with width 100 has
  // right() 99 and becomes right edge 100.
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

}  // namespace ui
