// Layout and drawing of the control: where the filter box, the requery button, the tree and
// the sizing strip go for a few sizes, with and without the strip, in a real window.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "doc_tree_wnd.h"
#include "filter_edit.h"
#include "nivor_treeview_proppage.h"
#include "shell_test_support.h"
#include "treeview_ctrl_wnd.h"
#include "treeview_layout.h"
#include "ui/bitmap.h"
#include "ui/button.h"
#include "ui/dc.h"
#include "ui/qt_bridge.h"
#include "ui/static.h"

namespace {

using shell_test::HostedControl;

ui::Rect Placed(const ui::Window& child) { return ui::FromQRect(child.geometry()); }

QRgb Rgb(ui::COLORREF c) { return qRgb(ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c)); }

struct LayoutCase {
    int width, height;
    bool splitter;
    ui::Rect filter, button, tree;
};

class ShellLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ShellLayout, ChildrenAreShortOfTheStrip) {
    const LayoutCase& c = GetParam();
    HostedControl hosted({c.width, c.height});
    hosted.control().m_ShowSplitter = c.splitter ? 1 : 0;
    hosted.Paint();
    CNIVOR_TreeViewCtrl& control = hosted.control();
    ASSERT_TRUE(control.FilterBox()->IsWindow());
    EXPECT_EQ(Placed(*control.FilterBox()), c.filter);
    EXPECT_EQ(Placed(*control.RequeryButton()), c.button);
    EXPECT_EQ(Placed(*control.TreeWindow()), c.tree);
    EXPECT_TRUE(control.FilterBox()->isVisible());
    EXPECT_TRUE(control.TreeWindow()->isVisible());
    EXPECT_EQ(control.FilterBox()->GetDlgCtrlID(), CNIVOR_TreeViewCtrl::kFilterBoxId);
    EXPECT_EQ(control.TreeWindow()->GetDlgCtrlID(), CNIVOR_TreeViewCtrl::kTreeWindowId);
    EXPECT_EQ(control.RequeryButton()->GetDlgCtrlID(), CNIVOR_TreeViewCtrl::kRequeryButtonId);

    // The strip: white at its left edge, dark at its right, the control's back colour beside it.
    const QImage image = hosted.Grab();
    const int y = c.height / 2;
    const QRgb back = Rgb(hosted.site().backColor);
    if (c.splitter) {
        EXPECT_EQ(image.pixel(c.width - 7, y), Rgb(nivor_treeview::kStripLight));
        EXPECT_EQ(image.pixel(c.width - 4, y), Rgb(nivor_treeview::kStripDark));
        EXPECT_EQ(image.pixel(c.width - 8, y), back);
        EXPECT_EQ(image.pixel(c.width - 2, y), back);
    } else {
        EXPECT_NE(image.pixel(c.width - 4, y), Rgb(nivor_treeview::kStripDark));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ShellLayout,
    ::testing::Values(
        LayoutCase{300, 400, false, {0, 0, 278, 20}, {279, 0, 300, 20}, {0, 20, 300, 400}},
        LayoutCase{300, 400, true, {0, 0, 268, 20}, {269, 0, 290, 20}, {0, 20, 290, 400}},
        LayoutCase{120, 60, true, {0, 0, 88, 20}, {89, 0, 110, 20}, {0, 20, 110, 60}},
        LayoutCase{641, 233, false, {0, 0, 619, 20}, {620, 0, 641, 20}, {0, 20, 641, 233}}));

TEST(ShellLayout, SplitterTakesEffectAtTheNextPaint) {
    HostedControl hosted({300, 200});
    hosted.dispatch().put("ShowSplitter", 1);
    EXPECT_EQ(Placed(*hosted.control().TreeWindow()).Width(), 300);  // no repaint yet
    hosted.Paint();
    EXPECT_EQ(Placed(*hosted.control().TreeWindow()).Width(), 290);
    hosted.dispatch().put("ShowSplitter", 0);
    hosted.Paint();
    EXPECT_EQ(Placed(*hosted.control().TreeWindow()).Width(), 300);
}

// Made smaller by the host, the control is wholly covered by its children and gets no paint;
// the children follow all the same, and the button stays in view.
TEST(ShellLayout, ChildrenFollowAControlMadeSmaller) {
    HostedControl hosted({300, 200});
    hosted.control().set_extent({150, 120});
    hosted.Paint();
    EXPECT_EQ(Placed(*hosted.control().RequeryButton()), ui::Rect(129, 0, 150, 20));
    EXPECT_EQ(Placed(*hosted.control().TreeWindow()), ui::Rect(0, 20, 150, 120));
    EXPECT_EQ(Placed(*hosted.control().FilterBox()), ui::Rect(0, 0, 128, 20));
}

// The formulas subtract the bounds' left edge once more for the button and the filter box.
TEST(ShellLayout, BoundsAwayFromTheOrigin) {
    const nivor_treeview::ChildLayout l = nivor_treeview::LayOutChildren({5, 3, 205, 103}, true);
    EXPECT_EQ(l.requeryButton, ui::Rect::FromSize(169, 3, 26, 20));
    EXPECT_EQ(l.tree, ui::Rect::FromSize(5, 23, 190, 80));
    EXPECT_EQ(l.filterBox, ui::Rect::FromSize(5, 3, 163, 20));
    EXPECT_EQ(l.strip, ui::Rect::FromSize(198, 3, 4, 100));
}

TEST(ShellDrawing, WithoutAWindowOnlyTheBackgroundIsFilled) {
    CNIVOR_TreeViewCtrl control;
    control.m_ShowSplitter = 1;
    ui::Bitmap bitmap(100, 50, ui::RGB(1, 2, 3));
    {
        ui::DC dc(bitmap);
        control.OnDraw(dc, {0, 0, 100, 50});
    }
    const ui::COLORREF window = ui::GetSysColor(ui::COLOR_WINDOW);
    EXPECT_EQ(bitmap.GetPixel(50, 25), window);
    EXPECT_EQ(bitmap.GetPixel(100 - 7, 25), window);  // no strip
    EXPECT_EQ(control.FilterBox(), nullptr);
    EXPECT_EQ(control.GetFilter(), "");
}

// The host may let its widget go before it asks the control to destroy its window: the
// control keeps its children and can be placed again.
TEST(ShellLifetime, HostWidgetGoesFirst) {
    auto control = std::make_shared<CNIVOR_TreeViewCtrl>();
    auto host = std::make_unique<QWidget>();
    control->create_window(host.get());
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    control->ControlWindow()->repaint();
    ASSERT_TRUE(control->FilterBox()->IsWindow());
    control->put("Filter", "kept?");
    host.reset();
    EXPECT_EQ(control->window(), nullptr);
    EXPECT_FALSE(control->FilterBox()->IsWindow());
    EXPECT_EQ(control->get("Filter").to_string(), "");
    control->call("Requery");  // no window: nothing happens

    QWidget second;
    second.resize(200, 100);
    ASSERT_NE(control->create_window(&second), nullptr);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    control->ControlWindow()->repaint();
    EXPECT_TRUE(control->FilterBox()->IsWindow());
    EXPECT_EQ(control->FilterBox()->parentWidget(), control->window());
    control->destroy_window();
    EXPECT_EQ(control->window(), nullptr);
    control.reset();  // with its children, while `second` still lives
}

// The property page as the property frame shows it: "General", 250 x 62 dialog units, with the
// control's one line of text (the note page's layout is the window layer's test).
TEST(ShellPropPage, TheGeneralPageWithTheControlsText) {
    CNIVOR_TreeViewPropPage page;
    automation::PropertyPage& frameSide = *page.property_page();
    const automation::PropertyPageInfo info = frameSide.page_info();
    EXPECT_EQ(info.title, "General");
    EXPECT_EQ(info.size, QSize(375, 93));
    QWidget host;
    QWidget* window = frameSide.activate(&host);
    ASSERT_NE(window, nullptr);
    const QList<ui::Static*> texts = window->findChildren<ui::Static*>();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->GetWindowText(),
              "TODO: Place controls to manipulate properties of NIVOR_TreeView Control on this dialog.");
    frameSide.deactivate();
    EXPECT_EQ(page.PageWindow(), nullptr);
}

}  // namespace
