// The tree window's other input: menu commands routed by the caret's kind, double clicks, the
// Delete key, and the tooltips of document nodes.
#include "tree_window_fixture.h"

#include "ui/keys.h"

namespace {

using tree_window_test::TreeWindowTest;

class TreeWindowInput : public TreeWindowTest {
protected:
    void SetUp() override {
        TreeWindowTest::SetUp();
        BuildSampleTree();
        SetSelection("D1", {"D1"});
    }
    CTreeEntry& DocumentObject(const std::string& name) {
        return *Control().Documents().At(ItemIndex(Tree().ValueOf(Node(name))));
    }
    void SendDoubleClick(const std::string& name, std::uint32_t flags) {
        ui::Message m;
        m.message = ui::WM_LBUTTONDBLCLK;
        m.flags = flags | ui::MK_LBUTTON;
        m.pt = LabelPoint(name);
        m.target = &Tree();
        Tree().SendMessage(m);
    }
    void MoveTo(ui::Point client) { QTest::mouseMove(Top(), HostPoint(client)); }
};

TEST_F(TreeWindowInput, CommandsGoToTheCaretByItsKind) {
    struct Case {
        std::string caret;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"A", {"CabinetCommand(101, 12)"}},
        {"F", {"FolderCommand(\"F-1\", 12)"}},
        {"TA", {"DocTypeCommand(1, 12)"}},
        {"D2", {"DocumentCommand(12, 12)"}},
        {"inbox", {"FolderCommand(\"inbox\", 12)"}},
        {"scan1", {"DeferredFileCommand($scan1, 12)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        SetSelection(c.caret, {});
        // A command of the menu: picture 3 in the high word, action 12 in the low word.
        EXPECT_FALSE(Tree().SendCommand(0x0003000C, 0, nullptr));  // passed on after the event
        EXPECT_EQ(hosted.TakeEvents(), WithHandles(c.events));
    }
}

TEST_F(TreeWindowInput, TurningMultipleSelectionOffKeepsTheCaretsMarkOnly) {
    SetSelection("D3", {"D1", "D3", "D6", "scan1", "TA"});
    hosted.dispatch().put("DocMultiSelect", int32_t(0));
    // Nodes with children keep their mark; documents are reported in tree order.
    EXPECT_EQ(Selected(), (std::vector<std::string>{"TA", "D3"}));
    EXPECT_EQ(hosted.TakeEvents(),
              (std::vector<std::string>{"DocumentDeselected(11, \"\")", "DocumentDeselected(16, \"\")"}));
    EXPECT_EQ(NameOf(Tree().GetCaretItem()), "D3");
}

TEST_F(TreeWindowInput, DoubleClicksReportTheCaret) {
    QTest::mouseDClick(Top(), Qt::LeftButton, {}, HostPoint(LabelPoint("D2")));
    std::vector<std::string> events = hosted.TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "DocumentDblClick(12)");
    EXPECT_EQ(std::count(events.begin(), events.end(), "DocumentDblClick(12)"), 1);

    QTest::mouseDClick(Top(), Qt::LeftButton, {}, HostPoint(LabelPoint("scan1")));
    events = hosted.TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), WithHandles("DeferDocDblClick($scan1)"));

    // The event names the caret, not the node under the pointer; the node still toggles.
    SetSelection("D1", {"D1"});
    SendDoubleClick("B", 0);
    EXPECT_EQ(hosted.TakeEvents(), std::vector<std::string>{"DocumentDblClick(11)"});
    EXPECT_TRUE(Tree().IsExpanded(Node("B")));

    // With Ctrl a node that is not a document only expands.
    SendDoubleClick("TX", ui::MK_CONTROL);
    EXPECT_TRUE(hosted.TakeEvents().empty());
    EXPECT_TRUE(Tree().IsExpanded(Node("TX")));
    EXPECT_EQ(NameOf(Tree().GetCaretItem()), "D1");
    SendDoubleClick("TX", ui::MK_CONTROL);
    EXPECT_TRUE(Tree().IsExpanded(Node("TX")));  // expands, never collapses
}

TEST_F(TreeWindowInput, DeleteKeyIsReportedAndDeletesNothing) {
    Tree().SetFocus();
    ASSERT_EQ(ui::Window::GetFocus(), &Tree());
    const unsigned count = Tree().GetCount();
    QTest::keyClick(Top(), Qt::Key_Delete);
    EXPECT_EQ(hosted.TakeEvents(), std::vector<std::string>{"DELPressed()"});
    EXPECT_EQ(Tree().GetCount(), count);
    EXPECT_TRUE(Tree().IsValid(Node("D1")));
}

TEST_F(TreeWindowInput, DocumentLabelsShowTheirTooltip) {
    ui::ToolTip& tip = Tree().DocumentToolTip();
    tip.SetDelayTime(0);
    EXPECT_EQ(tip.GetMaxTipWidth(), 300);
    DocumentObject("D2").tooltip = "doc title: Smith\r\npage count: 3";
    DocumentObject("D3").tooltip = "doc title: a title long enough to need more than one line when the "
                                   "tip may be no wider than three hundred pixels";

    MoveTo(LabelPoint("D2"));
    EXPECT_TRUE(tip.IsActive());
    EXPECT_EQ(tip.GetText(), "doc title: Smith\r\npage count: 3");
    EXPECT_EQ(tip.ShownText(), "doc title: Smith\npage count: 3");

    MoveTo(IconPoint("D2"));  // still the same node: the tip stays
    EXPECT_TRUE(tip.IsShowing());

    MoveTo(LabelPoint("TA"));  // not a document
    EXPECT_FALSE(tip.IsActive());
    EXPECT_FALSE(tip.IsShowing());

    MoveTo(LabelPoint("D3"));
    ASSERT_TRUE(tip.IsShowing());
    const ui::Rect shown = tip.ShownRect();
    EXPECT_LE(shown.Width(), 300);
    MoveTo(LabelPoint("D2"));
    EXPECT_GT(shown.Height(), tip.ShownRect().Height()) << "the long text was not wrapped";

    MoveTo({20, Tree().GetClientRect().bottom - 3});  // below every row
    EXPECT_FALSE(tip.IsShowing());
}

}  // namespace
