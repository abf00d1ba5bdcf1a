// Keyboard focus among the children and the sizing strip, driven by real input sent the window
// system's way (to the top-level window).
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "doc_tree_wnd.h"
#include "filter_edit.h"
#include "shell_test_support.h"
#include "ui/button.h"
#include "ui/keys.h"

namespace {

using shell_test::HostedControl;

enum class Child { Filter, Button, Tree };

// The trailing nullptr is reached only for a value outside the three enumerators.
ui::Window* ChildWindow(CNIVOR_TreeViewCtrl& c, Child child) {
    switch (child) {
        case Child::Filter: return c.FilterBox();
        case Child::Button: return c.RequeryButton();
        case Child::Tree: return c.TreeWindow();
    }
    return nullptr;
}

// Used only to label the SCOPED_TRACE of each focus case.
const char* Name(Child c) { return c == Child::Filter ? "filter" : c == Child::Button ? "button" : "tree"; }

class ShellInput : public ::testing::Test {
protected:
    // The 300 by 200 size fixes the strip test's coordinates: with the strip shown it is hit from
    // width - 7 to width - 4, which is 293 to 296.
    ShellInput() : hosted({300, 200}) {}
    // Waiting for exposure lets the synthetic input reach a mapped window whose children are
    // placed.
    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.host())); }
    QWindow* Top() { return hosted.host().windowHandle(); }
    // Keys are sent to the top-level window, not to a child, so the control's own routing decides
    // which child ends up with the key.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Top(), key, mods); }
    void Focus(Child c) {
        ChildWindow(hosted.control(), c)->SetFocus();
        // Asserting the starting focus keeps a failed SetFocus from being reported as a wrong move
        // by the key.
        ASSERT_EQ(ui::Window::GetFocus(), ChildWindow(hosted.control(), c));
    }
    ui::Window* Focused() { return ui::Window::GetFocus(); }
    void Press(int x, int y) { QTest::mousePress(Top(), Qt::LeftButton, {}, QPoint(x, y)); }
    void Release(int x, int y) { QTest::mouseRelease(Top(), Qt::LeftButton, {}, QPoint(x, y)); }

    HostedControl hosted;
};

// One focus move: the child that holds the focus, the key, whether Shift is held, and the child
// expected to get the focus.
struct FocusCase {
    Child from;
    Qt::Key key;
    bool shift;
    Child to;
};

TEST_F(ShellInput, TabAndEnterCycleTheFocus) {
    // Tab cycles filter, button, tree; Enter from the filter box skips the button and goes to the
    // tree; Shift reverses the direction; Shift+Enter in the filter box leaves the focus there.
    const FocusCase cases[] = {
        {Child::Filter, Qt::Key_Tab, false, Child::Button},
        {Child::Filter, Qt::Key_Return, false, Child::Tree},
        {Child::Filter, Qt::Key_Tab, true, Child::Filter},  // via the control, which hands it back
        {Child::Filter, Qt::Key_Return, true, Child::Filter},
        {Child::Button, Qt::Key_Tab, false, Child::Tree},
        {Child::Button, Qt::Key_Return, false, Child::Tree},
        {Child::Button, Qt::Key_Tab, true, Child::Filter},
        {Child::Tree, Qt::Key_Tab, false, Child::Filter},
        {Child::Tree, Qt::Key_Return, false, Child::Filter},
        {Child::Tree, Qt::Key_Tab, true, Child::Button},
        {Child::Tree, Qt::Key_Return, true, Child::Button},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(std::string(Name(c.from)) + (c.shift ? " shift+" : " ") +
                     (c.key == Qt::Key_Tab ? "Tab" : "Enter"));
        // Each case sets its own starting focus, so the cases do not depend on the order they run
        // in.
        Focus(c.from);
        Key(c.key, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(Focused(), ChildWindow(hosted.control(), c.to)) << "focus on " << Focused();
    }
    EXPECT_TRUE(hosted.TakeEvents().empty());  // without Init, Enter starts no fill
}

TEST_F(ShellInput, FilterBoxKeyCode) {
    CNIVOR_TreeViewCtrl& control = hosted.control();
    Focus(Child::Tree);
    Key(Qt::Key_F2);
    EXPECT_EQ(Focused(), control.TreeWindow());  // no code set: F2 is the tree's

    // With the code set to VK_F2, F2 moves the focus to the filter box from the tree and from the
    // button; setting the code to 0 gives F2 back to the tree.
    hosted.dispatch().call("SetTextAreaKeyCode", {int32_t(ui::VK_F2)});
    Key(Qt::Key_F2);
    EXPECT_EQ(Focused(), control.FilterBox());
    Focus(Child::Button);
    Key(Qt::Key_F2);
    EXPECT_EQ(Focused(), control.FilterBox());

    hosted.dispatch().call("SetTextAreaKeyCode", {int32_t(0)});
    Focus(Child::Tree);
    Key(Qt::Key_F2);
    EXPECT_EQ(Focused(), control.TreeWindow());
}

TEST_F(ShellInput, ArrowKeysStayWithTheChild) {
    CNIVOR_TreeViewCtrl& control = hosted.control();
    CDocTreeWnd& tree = *control.TreeWindow();
    const ui::TreeItem first = tree.InsertItem("Patients");
    const ui::TreeItem second = tree.InsertItem("Physicians");
    tree.SelectItem(first);
    Focus(Child::Tree);
    Key(Qt::Key_Down);
    EXPECT_EQ(tree.GetCaretItem(), second);
    EXPECT_EQ(Focused(), control.TreeWindow());

    hosted.dispatch().put("Filter", "abcd");
    Focus(Child::Filter);
    control.FilterBox()->SetSel(4, 4);
    // Because the caret was placed after "abcd", Left moves it to 3, which shows the box handled
    // the key itself.
    Key(Qt::Key_Left);
    int start = -1, end = -1;
    control.FilterBox()->GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(Focused(), control.FilterBox());
}

TEST_F(ShellInput, CursorToTextArea) {
    CNIVOR_TreeViewCtrl& control = hosted.control();
    hosted.dispatch().put("Filter", "Smith");
    EXPECT_EQ(hosted.dispatch().get("Filter").to_string(), "Smith");
    struct Case {
        int32_t selectText;
        int start, end;
    };
    // Selecting text with 1 selects all of "Smith" (0 to 5); with 2 and with 0, the caret stays at
    // 2 where each case put it, with the focus on the tree beforehand.
    for (const Case c : {Case{1, 0, 5}, Case{2, 2, 2}, Case{0, 2, 2}}) {
        SCOPED_TRACE(c.selectText);
        Focus(Child::Tree);
        control.FilterBox()->SetSel(2, 2);
        hosted.dispatch().call("SetCursorToTextArea", {c.selectText});
        EXPECT_EQ(Focused(), control.FilterBox());
        int start = -1, end = -1;
        control.FilterBox()->GetSel(start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

// The strip of a 300-pixel control with ShowSplitter on is hit from x 293 to 296.
TEST_F(ShellInput, StripDragFiresChangeSizeAndResizesWhenAllowed) {
    CNIVOR_TreeViewCtrl& control = hosted.control();
    ui::Window& window = hosted.window();
    hosted.dispatch().put("ShowSplitter", 1);
    // The strip takes effect only at the next paint, so ShowSplitter alone would leave the hit
    // area unset.
    hosted.Paint();

    // At 294 the pointer is inside the strip (293 to 296) and shows the sizing cursor; at 291 it
    // is outside and shows the arrow.
    QTest::mouseMove(Top(), QPoint(294, 100));
    EXPECT_EQ(window.GetCursor(), ui::Cursor::SizeWE);
    QTest::mouseMove(Top(), QPoint(291, 100));
    EXPECT_EQ(window.GetCursor(), ui::Cursor::Arrow);

    struct Drag {
        int pressX;
        int releaseX;
        int32_t allowSizing;
        std::vector<std::string> events;
        int widthAfter;
        int32_t allowSizingAfter;
    };
    // ChangeSize always reports the release x plus 5. The control resizes only when AllowSizing is
    // 1 and the width is more than 30; after a resize it sets AllowSizing back to 0. At width 36
    // the strip spans x 29 to 32, so a press at 30 still hits it.
    const Drag drags[] = {
        {295, 30, 1, {"ChangeSize(35)"}, 300, 1},   // 30 is too narrow to resize
        {295, 200, 0, {"ChangeSize(205)"}, 300, 0}, // the host resizes, not the control
        {295, 31, 1, {"ChangeSize(36)"}, 36, 0},
        {30, 150, 0, {"ChangeSize(155)"}, 36, 0},   // a second drag only reports
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.releaseX);
        hosted.dispatch().put("AllowSizing", d.allowSizing);
        Press(d.pressX, 100);
        // A press on the strip captures the mouse for the control window until the release.
        EXPECT_EQ(ui::Window::GetCapture(), &window);
        QTest::mouseMove(Top(), QPoint(d.releaseX, 100));
        Release(d.releaseX, 100);
        EXPECT_EQ(hosted.TakeEvents(), d.events);
        EXPECT_EQ(window.width(), d.widthAfter);
        EXPECT_EQ(window.height(), 200);
        EXPECT_EQ(hosted.dispatch().get("AllowSizing").to_i4(), d.allowSizingAfter);
        EXPECT_EQ(ui::Window::GetCapture(), nullptr);
        hosted.Paint();  // the resized control places its children again
    }
    // After the last paint at width 36, the tree is 36 - 10 = 26 wide, which leaves room for the
    // strip.
    EXPECT_EQ(control.TreeWindow()->width(), 26);
}

TEST_F(ShellInput, ReleaseWithoutADragOnTheStripDoesNothing) {
    ui::Window& window = hosted.window();
    hosted.dispatch().put("ShowSplitter", 1);
    hosted.dispatch().put("AllowSizing", 1);
    hosted.Paint();

    // Pressed on the control beside the strip.
    Press(291, 100);
    // The press at 291 is just left of the strip, so releasing far away is not a drag.
    Release(120, 100);
    EXPECT_TRUE(hosted.TakeEvents().empty());

    // The control holds the mouse for something else (a fill that is starting): a click then
    // is no drag, and the control lets the mouse go.
    window.SetCapture();
    Press(150, 100);
    Release(150, 100);
    EXPECT_TRUE(hosted.TakeEvents().empty());
    EXPECT_EQ(window.width(), 300);
    // The release frees the capture that the test set itself, and the control keeps its width of
    // 300.
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);

    // Without the strip there is nothing to drag.
    hosted.dispatch().put("ShowSplitter", 0);
    hosted.Paint();
    // Pressing where the strip would be (295) does nothing once ShowSplitter is 0 and a paint has
    // applied it.
    Press(295, 100);
    Release(100, 100);
    EXPECT_TRUE(hosted.TakeEvents().empty());
}

}  // namespace
