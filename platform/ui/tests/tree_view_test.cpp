// The tree's own rules: handles that a stale value cannot reach, the caret kept apart from the
// selected marks, which expansions notify, hit-test areas, keyboard and mouse, scrolling and
// the owner-drawing hook.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "test_support.h"
#include "ui/dc.h"
#include "ui/image_list.h"
#include "ui/keys.h"
#include "ui/qt_bridge.h"
#include "ui/tree_view.h"

namespace ui {
namespace {

// Records the tree's notices as text, naming items by their text.
class NoticeParent : public Window {
 public:
  // Must point to the tree before any notice arrives, since the logger names items through it;
  // SetUp sets it.
  TreeView* tree = nullptr;
  std::vector<std::string> log;
  // When set, its return value becomes the notice's result: for example, 1 on TVN_SELCHANGING
  // refuses the selection change.
  std::function<std::intptr_t(const TreeNotify&)> answer;

 protected:
  // Every handled code is read through TreeNotify, and codes not listed return false. A null item
  // is named "-", so a first selection logs "selchanging ->c".
  bool OnNotify(const NotifyHeader& h, std::intptr_t* result) override {
    const auto& n = static_cast<const TreeNotify&>(h);
    auto name = [&](TreeItem i) { return i ? tree->GetItemText(i) : std::string("-"); };
    switch (h.code) {
      case TVN_ITEMEXPANDING:
        log.push_back("expanding " + name(n.item) + (n.action == TVE_EXPAND ? " expand" : " collapse"));
        break;
      case TVN_ITEMEXPANDED:
        log.push_back("expanded " + name(n.item) + (n.action == TVE_EXPAND ? " expand" : " collapse"));
        break;
      case TVN_SELCHANGING: log.push_back("selchanging " + name(n.old_item) + ">" + name(n.item)); break;
      case TVN_SELCHANGED:
        log.push_back("selchanged " + name(n.old_item) + ">" + name(n.item) + " cause " + std::to_string(n.action));
        break;
      case TVN_KEYDOWN: log.push_back("keydown " + std::to_string(n.key)); break;
      case TVN_DELETEITEM: log.push_back("delete " + std::to_string(n.item_data)); break;
      case NM_DBLCLK: log.push_back("dblclk"); break;
      case NM_CLICK: log.push_back("click"); break;
      case NM_RCLICK: log.push_back("rclick"); break;
      default: return false;
    }
    // The answer is consulted only for the logged codes, and only then is the result written.
    if (answer) *result = answer(n);
    return true;
  }
};

struct TreeFixture : ::testing::Test {
  NoticeParent parent;
  TreeView tree;
  ImageList images{16, 16};

  void SetUp() override {
    // The parent is shown and active so that focus changes in the keyboard and mouse tests really
    // happen.
    testing::ShowActive(parent, 300, 200);
    parent.tree = &tree;
    ASSERT_TRUE(tree.Create(&parent, Rect(0, 0, 200, 160), 2,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                TVS_SHOWSELALWAYS));
    // The 48x16 strip gives three 16x16 images, with magenta as the mask colour.
    Bitmap strip(48, 16, RGB(0, 0, 0));
    images.Add(strip, RGB(255, 0, 255));
    // Pumping lets the new tree lay itself out before a test measures rows.
    testing::Pump();
  }

  // Defaults to a root item whose button depends on whether it has children
  // (ChildIndicator::Auto).
  TreeItem Add(const std::string& text, TreeItem parent_item = TVI_ROOT, ChildIndicator c = ChildIndicator::Auto) {
    TreeInsert ins;
    ins.parent = parent_item;
    ins.text = text;
    ins.children = c;
    return tree.InsertItem(ins);
  }
  std::vector<std::string> Children(TreeItem of) {
    std::vector<std::string> out;
    // For TVI_ROOT, the walk starts at the first root item; otherwise it starts at the item's
    // first child.
    for (TreeItem i = of == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(of); i; i = tree.GetNextSiblingItem(i)) {
      out.push_back(tree.GetItemText(i));
    }
    return out;
  }
  // A client point on the item's label.
  Point OnLabel(TreeItem i) {
    Rect r;
    EXPECT_TRUE(tree.GetItemRect(i, &r, true));
    return r.CenterPoint();
  }
  // Each level adds one indent column, and with lines at the root even level 0 has a button
  // column, so the button's centre is at level*indent + indent/2: with an indent of 20, a level-1
  // item's button is at x=30.
  Point OnButton(TreeItem i) {
    Rect label;
    EXPECT_TRUE(tree.GetItemRect(i, &label, true));
    int level = 0;
    for (TreeItem p = tree.GetParentItem(i); p; p = tree.GetParentItem(p)) ++level;
    return {level * tree.GetIndent() + tree.GetIndent() / 2, label.CenterPoint().y};
  }
  // Widget point for QTest: the tree's client area starts inside its frame (none here).
  QPoint ToWidget(Point p) { return QPoint(p.x, p.y); }
};

TEST_F(TreeFixture, StaleHandlesReachNothing) {
  // Deleting a also removes its child; the new item b must get a handle equal to neither, so no
  // stale value can reach b.
  const TreeItem a = Add("a");
  const TreeItem child = Add("child", a);
  ASSERT_TRUE(tree.DeleteItem(a));
  const TreeItem b = Add("b");
  EXPECT_NE(b, a);
  EXPECT_NE(b, child);
  for (TreeItem stale : {a, child}) {
    EXPECT_FALSE(tree.IsValid(stale));
    EXPECT_EQ(tree.GetItemText(stale), "");
    EXPECT_FALSE(tree.SetItemText(stale, "x"));
    EXPECT_FALSE(tree.SetItemData(stale, 5));
    EXPECT_FALSE(tree.SelectItem(stale));
    EXPECT_FALSE(tree.Expand(stale, TVE_EXPAND));
    EXPECT_FALSE(tree.DeleteItem(stale));
    EXPECT_EQ(tree.InsertItem("orphan", stale), TreeItem());
  }
  // A value never handed out is invalid as well, and only b remains in the tree.
  EXPECT_FALSE(tree.IsValid(TreeItem(12345)));
  EXPECT_EQ(tree.GetCount(), 1u);
  // Handles travel as positive 32-bit integers.
  EXPECT_GT(std::int32_t(b.value()), 0);
}

TEST_F(TreeFixture, InsertPlacesFirstLastSortedAndAfterASibling) {
  const TreeItem root = Add("root");
  // m, then b first, then Z last gives b, m, Z; c sorts after b and before m, and d goes right
  // after c.
  tree.InsertItem("m", root, TVI_LAST);
  tree.InsertItem("b", root, TVI_FIRST);
  tree.InsertItem("Z", root, TVI_LAST);
  const TreeItem c = tree.InsertItem("c", root, TVI_SORT);  // sorted among b, m, Z
  tree.InsertItem("d", root, c);
  EXPECT_EQ(Children(root), (std::vector<std::string>{"b", "c", "d", "m", "Z"}));
  const TreeItem other = Add("other");
  // Inserting after an item of a different parent fails with the null handle.
  EXPECT_EQ(tree.InsertItem("x", root, other), TreeItem());  // after an item of another parent
  EXPECT_EQ(tree.GetParentItem(c), root);
  EXPECT_EQ(tree.GetParentItem(root), TreeItem());
  EXPECT_EQ(tree.GetPrevSiblingItem(c), tree.GetChildItem(root));
}

TEST_F(TreeFixture, TheCaretIsKeptApartFromTheSelectedMarks) {
  const TreeItem a = Add("a");
  const TreeItem b = Add("b");
  const TreeItem c = Add("c");
  // Marks set directly neither move the caret nor notify the parent.
  tree.SetItemSelected(a, true);
  tree.SetItemSelected(b, true);
  EXPECT_EQ(tree.GetCaretItem(), TreeItem());
  EXPECT_TRUE(parent.log.empty());  // marks alone notify nothing

  ASSERT_TRUE(tree.SelectItem(c));
  EXPECT_EQ(tree.GetCaretItem(), c);
  EXPECT_TRUE(tree.IsItemSelected(a));
  EXPECT_TRUE(tree.IsItemSelected(b));
  EXPECT_TRUE(tree.IsItemSelected(c));
  // Cause 0 marks a programmatic change; the keyboard test sees cause 2.
  EXPECT_EQ(parent.log, (std::vector<std::string>{"selchanging ->c", "selchanged ->c cause 0"}));

  // Moving the caret takes the old caret's mark only.
  ASSERT_TRUE(tree.SelectItem(b));
  EXPECT_FALSE(tree.IsItemSelected(c));
  EXPECT_TRUE(tree.IsItemSelected(a));
  EXPECT_TRUE(tree.IsItemSelected(b));

  // A refused change keeps the caret.
  parent.log.clear();
  // Returning 1 to TVN_SELCHANGING refuses the change: SelectItem returns false, the caret stays
  // on b, and no TVN_SELCHANGED follows.
  parent.answer = [](const TreeNotify& n) -> std::intptr_t { return n.code == TVN_SELCHANGING ? 1 : 0; };
  EXPECT_FALSE(tree.SelectItem(a));
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_EQ(parent.log, (std::vector<std::string>{"selchanging b>a"}));
}

TEST_F(TreeFixture, ProgrammaticExpansionNotifiesOnceAndTheUserAlways) {
  const TreeItem folder = Add("folder", TVI_ROOT, ChildIndicator::Yes);
  // The owner fills the children when the folder is expanded for the first time.
  parent.answer = [&](const TreeNotify& n) -> std::intptr_t {
    // Filling only when the folder has no child keeps a second expansion from adding a second
    // "doc".
    if (n.code == TVN_ITEMEXPANDING && n.action == TVE_EXPAND && !tree.GetChildItem(n.item)) {
      tree.InsertItem("doc", n.item);
    }
    return 0;
  };
  // Each step must produce exactly these notices and leave the folder in that state. Only the
  // first programmatic expansion notifies, and user clicks on the button always notify, before
  // "click". TVE_COLLAPSERESET deletes the children ("delete 0" is doc's data), so the next
  // expansion notifies and fills again.
  struct Step {
    std::function<void()> act;
    std::vector<std::string> notices;
    bool expanded;
  } steps[] = {
      {[&] { tree.Expand(folder, TVE_EXPAND); }, {"expanding folder expand", "expanded folder expand"}, true},
      {[&] { tree.Expand(folder, TVE_COLLAPSE); }, {}, false},
      {[&] { tree.Expand(folder, TVE_EXPAND); }, {}, true},
      {[&] { tree.Expand(folder, TVE_TOGGLE); }, {}, false},
      {[&] { QTest::mouseClick(&tree, Qt::LeftButton, {}, ToWidget(OnButton(folder))); },
       {"expanding folder expand", "expanded folder expand", "click"},
       true},
      {[&] { QTest::mouseClick(&tree, Qt::LeftButton, {}, ToWidget(OnButton(folder))); },
       {"expanding folder collapse", "expanded folder collapse", "click"},
       false},
      {[&] { tree.Expand(folder, TVE_COLLAPSE | TVE_COLLAPSERESET); }, {"delete 0"}, false},
      {[&] { tree.Expand(folder, TVE_EXPAND); }, {"expanding folder expand", "expanded folder expand"}, true},
  };
  // Counts steps only to name the failing one in messages.
  int n = 0;
  for (const Step& s : steps) {
    parent.log.clear();
    s.act();
    EXPECT_EQ(parent.log, s.notices) << "step " << n;
    EXPECT_EQ(tree.IsExpanded(folder), s.expanded) << "step " << n;
    ++n;
  }
  EXPECT_EQ(Children(folder), (std::vector<std::string>{"doc"}));
  EXPECT_TRUE(tree.HasExpandedOnce(folder));
}

TEST_F(TreeFixture, ARefusedExpansionStaysCollapsedAndAnEmptyItemCannotExpand) {
  const TreeItem folder = Add("folder", TVI_ROOT, ChildIndicator::Yes);
  const TreeItem leaf = Add("leaf");
  // Refusing TVN_ITEMEXPANDING leaves the folder collapsed and not marked as expanded once.
  parent.answer = [](const TreeNotify& n) -> std::intptr_t { return n.code == TVN_ITEMEXPANDING ? 1 : 0; };
  EXPECT_FALSE(tree.Expand(folder, TVE_EXPAND));
  EXPECT_FALSE(tree.IsExpanded(folder));
  EXPECT_FALSE(tree.HasExpandedOnce(folder));
  // A leaf with the automatic indicator and no children cannot expand. ChildIndicator::Yes claims
  // children the folder does not have, until No takes the claim back.
  EXPECT_FALSE(tree.Expand(leaf, TVE_EXPAND));
  EXPECT_FALSE(tree.ItemHasChildren(leaf));
  EXPECT_TRUE(tree.ItemHasChildren(folder));
  tree.SetChildIndicator(folder, ChildIndicator::No);
  EXPECT_FALSE(tree.ItemHasChildren(folder));
}

TEST_F(TreeFixture, HitTestNamesThePartOfTheRow) {
  // The image list adds a 16-pixel icon column before each label.
  tree.SetImageList(&images);
  testing::Pump();
  const TreeItem cabinet = Add("cabinet");
  const TreeItem folder = Add("folder", cabinet);
  tree.Expand(cabinet, TVE_EXPAND);
  const int indent = tree.GetIndent();
  Rect label;
  ASSERT_TRUE(tree.GetItemRect(folder, &label, true));
  Rect row;
  ASSERT_TRUE(tree.GetItemRect(folder, &row, false));
  const int y = row.CenterPoint().y;
  // Level 1 with lines at the root: two columns, then the 16-pixel icon, then the label.
  EXPECT_EQ(label.left, 2 * indent + 16 + 1);
  // Cases go left to right along the folder's row, then outside the rows. x=2 and indent+2 are
  // indent columns, since the folder has no children to give it a button. The cabinet's button is
  // hit in its own row just above. (500,500), beyond the 200x160 tree, is both right and below, so
  // the flags combine.
  struct Case {
    Point pt;
    TreeItem item;
    std::uint32_t flags;
  } cases[] = {
      {{2, y}, folder, TVHT_ONITEMINDENT},
      {{indent + 2, y}, folder, TVHT_ONITEMINDENT},  // no button: the folder has no children
      {{indent / 2, row.top - 2}, cabinet, TVHT_ONITEMBUTTON},
      {{2 * indent + 3, y}, folder, TVHT_ONITEMICON},
      {{label.left + 1, y}, folder, TVHT_ONITEMLABEL},
      {{label.right + 5, y}, folder, TVHT_ONITEMRIGHT},
      {{5, row.bottom + 40}, TreeItem(), TVHT_NOWHERE},
      {{-1, y}, TreeItem(), TVHT_TOLEFT},
      {{5, -3}, TreeItem(), TVHT_ABOVE},
      {{500, 500}, TreeItem(), TVHT_TORIGHT | TVHT_BELOW},
  };
  for (const Case& c : cases) {
    std::uint32_t flags = 0;
    EXPECT_EQ(tree.HitTest(c.pt, &flags), c.item) << testing::At(c.pt);
    EXPECT_EQ(flags, c.flags) << testing::At(c.pt);
  }
}

TEST_F(TreeFixture, DeletingTheCaretMovesItToTheNextThenPreviousSiblingThenTheParent) {
  const TreeItem type = Add("type");
  // Each doc's data is its number, so the delete notice for doc2 reads "delete 2".
  TreeInsert ins;
  ins.parent = type;
  for (int i = 1; i <= 3; ++i) {
    ins.text = "doc" + std::to_string(i);
    ins.data = i;
    tree.InsertItem(ins);
  }
  tree.Expand(type, TVE_EXPAND);
  // child(n) walks n-1 next siblings from the first child, so child(2) is doc2.
  auto child = [&](int n) {
    TreeItem i = tree.GetChildItem(type);
    while (--n > 0) i = tree.GetNextSiblingItem(i);
    return i;
  };
  tree.SelectItem(child(2));
  parent.log.clear();
  // Deleting the caret first moves it to the next sibling, with the selection notices, and only
  // then reports the deletion.
  tree.DeleteItem(child(2));
  EXPECT_EQ(tree.GetItemText(tree.GetCaretItem()), "doc3");
  EXPECT_TRUE(tree.IsItemSelected(tree.GetCaretItem()));
  EXPECT_EQ(parent.log,
            (std::vector<std::string>{"selchanging doc2>doc3", "selchanged doc2>doc3 cause 0", "delete 2"}));
  // doc3 has no next sibling, so the caret goes back to doc1; after doc1 it falls to the parent,
  // which then has no children.
  tree.DeleteItem(tree.GetCaretItem());
  EXPECT_EQ(tree.GetItemText(tree.GetCaretItem()), "doc1");
  tree.DeleteItem(tree.GetCaretItem());
  EXPECT_EQ(tree.GetCaretItem(), type);
  EXPECT_FALSE(tree.ItemHasChildren(type));
  tree.DeleteAllItems();
  EXPECT_EQ(tree.GetCaretItem(), TreeItem());
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(TreeFixture, KeyboardMovesTheCaretAndExpandsAsTheUser) {
  const TreeItem a = Add("alpha");
  const TreeItem a1 = Add("a-one", a);
  const TreeItem b = Add("beta");
  tree.SelectItem(a);
  tree.SetFocus();
  parent.log.clear();
  // Each key must leave the caret and alpha's expansion as given. Right expands a collapsed item
  // before moving into its child, and Left goes to the parent before collapsing it. The keypad
  // plus expands, and B jumps to the next item starting with that letter.
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    TreeItem caret;
    bool a_expanded;
  } steps[] = {
      {Qt::Key_Down, {}, b, false},
      {Qt::Key_Up, {}, a, false},
      {Qt::Key_Right, {}, a, true},  // expands
      {Qt::Key_Right, {}, a1, true},  // into the child
      {Qt::Key_Left, {}, a, true},    // to the parent
      {Qt::Key_Left, {}, a, false},   // collapses
      {Qt::Key_End, {}, b, false},
      {Qt::Key_Home, {}, a, false},
      {Qt::Key_Plus, Qt::KeypadModifier, a, true},
      {Qt::Key_B, {}, b, true},  // the next item starting with the letter
  };
  int n = 0;
  for (const Step& s : steps) {
    QTest::keyClick(&tree, s.key, s.mods);
    EXPECT_EQ(tree.GetCaretItem(), s.caret) << "step " << n;
    EXPECT_EQ(tree.IsExpanded(a), s.a_expanded) << "step " << n;
    ++n;
  }
  // The first notice is key code 40 for Down; a user collapse notifies, and a keyboard selection
  // reports cause 2.
  EXPECT_EQ(parent.log[0], "keydown 40");
  EXPECT_NE(std::find(parent.log.begin(), parent.log.end(), "expanding alpha collapse"), parent.log.end());
  EXPECT_NE(std::find(parent.log.begin(), parent.log.end(), "selchanged alpha>beta cause 2"), parent.log.end());
  parent.log.clear();
  QTest::keyClick(&tree, Qt::Key_Delete);
  // Delete only reports its key code, 46, and leaves any deletion to the owner.
  EXPECT_EQ(parent.log, (std::vector<std::string>{"keydown 46"}));
  EXPECT_TRUE(tree.IsValid(b));  // the key alone deletes nothing
}

TEST_F(TreeFixture, MouseSelectsOnTheItemTogglesOnTheButtonAndDoubleClickNotifiesFirst) {
  const TreeItem a = Add("alpha");
  Add("a-one", a);
  const TreeItem b = Add("beta");
  // A click on a label moves the caret and gives the tree the focus.
  QTest::mouseClick(&tree, Qt::LeftButton, {}, ToWidget(OnLabel(b)));
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_TRUE(tree.HasFocus());
  parent.log.clear();
  QTest::mouseClick(&tree, Qt::LeftButton, {}, ToWidget(OnButton(a)));
  EXPECT_EQ(tree.GetCaretItem(), b);  // a button click does not move the caret
  EXPECT_TRUE(tree.IsExpanded(a));
  QTest::mouseClick(&tree, Qt::RightButton, {}, ToWidget(OnLabel(a)));
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_EQ(parent.log.back(), "rclick");

  parent.log.clear();
  // The double click notifies before it toggles: a was expanded by the button click, so the toggle
  // collapses it.
  QTest::mouseDClick(&tree, Qt::LeftButton, {}, ToWidget(OnLabel(a)));
  EXPECT_EQ(parent.log.front(), "dblclk");
  EXPECT_FALSE(tree.IsExpanded(a));  // toggled after the notice
  // Answering 1 to NM_DBLCLK marks it handled and suppresses the toggle, so a stays collapsed.
  parent.answer = [](const TreeNotify& n) -> std::intptr_t { return n.code == NM_DBLCLK ? 1 : 0; };
  QTest::mouseDClick(&tree, Qt::LeftButton, {}, ToWidget(OnLabel(a)));
  EXPECT_FALSE(tree.IsExpanded(a));  // handled by the owner: no toggle
}

TEST_F(TreeFixture, RowsScrollIntoViewAndTheScrollBarTakesClientSpace) {
  std::vector<TreeItem> items;
  for (int i = 0; i < 60; ++i) items.push_back(Add("item " + std::to_string(i)));
  testing::Pump();
  // Sixty rows exceed the 160-pixel height, so a vertical scroll bar appears and narrows the
  // client area below 200.
  const unsigned visible = tree.GetVisibleCount();
  ASSERT_GT(visible, 3u);
  ASSERT_LT(visible, 60u);
  EXPECT_LT(tree.GetClientRect().Width(), 200);  // the scroll bar's room
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[0]);
  // EnsureVisible scrolls just enough to make row 40 the last full row: with 8 visible rows, the
  // first becomes items[33].
  ASSERT_TRUE(tree.EnsureVisible(items[40]));
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[40 - visible + 1]);
  ASSERT_TRUE(tree.SelectSetFirstVisible(items[10]));
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[10]);
  EXPECT_EQ(tree.HitTest({5, 1}), items[10]);
  // Scrolling cannot pass the end, so the first visible row stops at 60 - visible: with 8 visible
  // rows, items[52].
  tree.SelectSetFirstVisible(items[59]);  // as far as the rows allow
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[60 - visible]);

  tree.DeleteAllItems();
  testing::Pump();
  // With no rows left, the scroll bar goes and the client width is back to 200.
  EXPECT_EQ(tree.GetClientRect().Width(), 200);
}

TEST_F(TreeFixture, ItemsBelowACollapsedItemRepaintOnlyWhenItsButtonAppears) {
  struct CountingTree : TreeView {
    int drawn = 0;
    // Counts every item drawn, so drawn > 0 after a pump means a repaint happened.
    bool OnDrawItem(DC&, TreeItemPaint&) override {
      ++drawn;
      return false;
    }
  } counting;
  ASSERT_TRUE(counting.Create(&parent, Rect(0, 0, 150, 100), 4, WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS));
  const TreeItem closed = counting.InsertItem("closed");
  const TreeItem marked = counting.InsertItem("marked", TVI_ROOT);
  counting.SetChildIndicator(marked, ChildIndicator::Yes);
  testing::Pump();
  ASSERT_GT(counting.drawn, 0) << "the tree paints at all";

  struct Step {
    const char* what;
    TreeItem parent;
    int items;
    bool repaints;
  };
  // Only the first child of a collapsed item repaints, because it adds a button. The children
  // themselves have no rows, and marked already shows its button.
  const Step steps[] = {
      {"the first child gives the item its button", closed, 1, true},
      {"more children change nothing shown", closed, 300, false},
      {"an item that already shows a button", marked, 50, false},
  };
  for (const Step& step : steps) {
    counting.drawn = 0;
    for (int i = 0; i < step.items; ++i) counting.InsertItem("child", step.parent);
    testing::Pump();
    EXPECT_EQ(counting.drawn > 0, step.repaints) << step.what;
  }
  EXPECT_TRUE(counting.ItemHasChildren(closed));
  EXPECT_EQ(counting.GetNextVisibleItem(closed), marked) << "the children have no rows";

  counting.drawn = 0;
  ASSERT_TRUE(counting.Expand(closed, TVE_EXPAND));
  testing::Pump();
  EXPECT_GT(counting.drawn, 0);
  EXPECT_EQ(counting.GetNextVisibleItem(closed), counting.GetChildItem(closed));
  // Taken before "shown" is inserted first, so this is the first "child", still collapsed; the
  // grandchild added below gives it a button.
  const TreeItem grandchild_parent = counting.GetChildItem(closed);
  counting.drawn = 0;
  counting.InsertItem("shown", closed, TVI_FIRST);
  testing::Pump();
  EXPECT_GT(counting.drawn, 0) << "an item below an expanded one has a row";
  EXPECT_EQ(counting.GetItemText(counting.GetNextVisibleItem(closed)), "shown");
  counting.drawn = 0;
  counting.InsertItem("deep", grandchild_parent);
  testing::Pump();
  EXPECT_GT(counting.drawn, 0) << "its collapsed parent gets a button";
}

// Label widths are measured once and kept: a new text or a new font must measure again.
TEST_F(TreeFixture, TheLabelFollowsItsTextAndTheFont) {
  const TreeItem item = Add("short");
  auto width = [&] {
    Rect label;
    EXPECT_TRUE(tree.GetItemRect(item, &label, true));
    return label.Width();
  };
  // Asking twice must give the same width; a new text, and then a font three times as tall, must
  // each widen it.
  const int first = width();
  EXPECT_EQ(width(), first);
  tree.SetItemText(item, "a good deal longer than before");
  const int longer = width();
  EXPECT_GT(longer, first);
  Font big = tree.GetFont();
  big.height *= 3;
  tree.SetFont(big);
  EXPECT_GT(width(), longer);
}

TEST_F(TreeFixture, OwnerDrawingSeesEachVisibleItemAndCanChangeItsColours) {
  struct PaintedTree : TreeView {
    std::vector<std::string> drawn;
    bool OnDrawItem(DC&, TreeItemPaint& p) override {
      // Records each item drawn with its selected and caret state, and sets the label background
      // of "red" to pure red.
      drawn.push_back(GetItemText(p.item) + (p.selected ? " selected" : "") + (p.caret ? " caret" : ""));
      if (GetItemText(p.item) == "red") p.back_color = RGB(255, 0, 0);
      return false;
    }
  } painted;
  painted.Create(&parent, Rect(0, 0, 150, 100), 3, WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS);
  const TreeItem red = painted.InsertItem("red");
  const TreeItem sel = painted.InsertItem("sel");
  const TreeItem hidden_parent = painted.InsertItem("closed");
  painted.InsertItem("inside", hidden_parent);
  painted.SetItemSelected(sel, true);
  painted.SelectItem(red);
  // grab renders the tree, which runs OnDrawItem for each visible row; "inside" sits under a
  // collapsed item and is never drawn.
  const QImage shot = painted.grab().toImage();
  EXPECT_EQ(painted.drawn, (std::vector<std::string>{"red selected caret", "sel selected", "closed"}));
  Rect label;
  ASSERT_TRUE(painted.GetItemRect(red, &label, true));
  // The pixel just inside the label's top-left corner shows the colour set in OnDrawItem.
  EXPECT_EQ(QColor(shot.pixel(label.left + 1, label.top + 1)), QColor(255, 0, 0));
  ASSERT_TRUE(painted.GetItemRect(sel, &label, true));
  // Selected without the focus: drawn in the button face colour (the selection stays visible).
  EXPECT_EQ(FromQColor(QColor(shot.pixel(label.left + 1, label.top + 1))), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace ui
