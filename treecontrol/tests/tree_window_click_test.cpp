// The tree window's selection rules under real mouse input: plain, Ctrl and Shift clicks on
// documents, other nodes and across menu groups, checked by the selected set, the caret, the
// events in order and the expansion they cause.
#include "tree_window_fixture.h"

namespace {

using tree_window_test::TreeWindowTest;

// Expected event texts for documents. In the sample tree D1 to D8 have document ids 11 to 18, so
// Sel(12) is the event for selecting D2.
std::string Sel(int id) { return "DocumentSelected(" + std::to_string(id) + ", \"\")"; }
std::string Desel(int id) { return "DocumentDeselected(" + std::to_string(id) + ", \"\")"; }

using TreeWindowClicks = TreeWindowTest;

// Where the click lands: the centre of the target's label, a few pixels into its icon, or an empty
// strip below the rows.
enum class Spot { Label, Icon, Nowhere };

// One click scenario: the caret and selected nodes before the click, then the click itself. After
// it come the selected names in tree order, the caret and the exact event sequence. The
// multi-selection flag is also checked. The expand lists name nodes opened beforehand and nodes
// that must be open or closed afterwards.
struct ClickCase {
    const char* what;
    std::string caret;
    std::vector<std::string> selectedBefore;
    std::string target;
    Qt::KeyboardModifiers mods;
    std::vector<std::string> selected;
    std::string caretAfter;
    std::vector<std::string> events;
    bool multiSelection = false;
    int docMultiSelect = 1;
    Spot spot = Spot::Label;
    std::vector<std::string> expandBefore;
    std::vector<std::string> expandedAfter;
    std::vector<std::string> collapsedAfter;
};

TEST_F(TreeWindowClicks, SelectionRules) {
    const Qt::KeyboardModifiers none{};
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // The event order is checked exactly. A plain click with D1 and D3 selected expects D3's
    // deselection, then D1's, then D2's selection. A ctrl click from an unselected caret reports
    // the new selection before the caret's deselection.
    const ClickCase cases[] = {
        {"plain click moves the selection", "D1", {"D1"}, "D2", none, {"D2"}, "D2", {Desel(11), Sel(12)}},
        {"plain click clears the other documents first", "D1", {"D1", "D3"}, "D2", none, {"D2"}, "D2",
         {Desel(13), Desel(11), Sel(12)}},
        {"plain click on the caret reports it again", "D1", {"D1"}, "D1", none, {"D1"}, "D1", {Sel(11)}},
        {"plain click on a type's label toggles it", "D1", {"D1"}, "TB", none, {"TB"}, "TB", {Desel(11)},
         false, 1, Spot::Label, {}, {}, {"TB"}},
        {"plain click below the rows changes nothing", "D1", {"D1"}, "", none, {"D1"}, "D1", {}, false, 1,
         Spot::Nowhere},
        {"plain click onto a deferred file", "D1", {"D1"}, "scan1", none, {"scan1"}, "scan1",
         {Desel(11), "DeferDocSelected($scan1)"}},
        {"plain click from a deferred file", "scan1", {"scan1"}, "D2", none, {"D2"}, "D2",
         {Sel(12), "DeferDocDeselected($scan1)"}},
        {"ctrl adds a document", "D1", {"D1"}, "D3", ctrl, {"D1", "D3"}, "D3", {Sel(13)}, true},
        {"ctrl on the icon counts as the node", "D1", {"D1"}, "D3", ctrl, {"D1", "D3"}, "D3", {Sel(13)}, true,
         1, Spot::Icon},
        {"ctrl removes a selected document", "D3", {"D1", "D3"}, "D1", ctrl, {"D3"}, "D1", {Desel(11)}, true},
        {"ctrl on the caret itself unselects it", "D1", {"D1"}, "D1", ctrl, {}, "D1", {Desel(11)}, true},
        {"ctrl from an unselected caret reports the caret too", "D1", {}, "D2", ctrl, {"D2"}, "D2",
         {Sel(12), Desel(11)}, true},
        {"shift selects forward", "D1", {"D1"}, "D3", shift, {"D1", "D2", "D3"}, "D1", {Desel(14), Sel(13)}, true},
        {"shift selects backward", "D4", {"D4"}, "D2", shift, {"D2", "D3", "D4"}, "D4", {Desel(11), Sel(12)},
         true},
        {"shift onto the caret itself selects it alone", "D2", {"D1", "D2", "D3"}, "D2", shift, {"D2"}, "D2",
         {Desel(11), Desel(13), Desel(14), Sel(12)}, true},
        {"shift to another parent changes nothing", "D1", {"D1"}, "D5", shift, {"D1"}, "D1", {}, true},
        {"ctrl across menu groups is a plain click", "D1", {"D1"}, "D6", ctrl, {"D6"}, "D6", {Desel(11), Sel(16)}},
        {"ctrl across cabinets of one menu group adds", "D1", {"D1"}, "D8", ctrl, {"D1", "D8"}, "D8", {Sel(18)},
         true, 1, Spot::Label, {"B", "TX"}},
        {"ctrl without DocMultiSelect is a plain click", "D1", {"D1"}, "D2", ctrl, {"D2"}, "D2",
         {Desel(11), Sel(12)}, false, 0},
        {"ctrl on a cabinet expands it and selects nothing", "D1", {"D1"}, "B", ctrl, {"D1"}, "D1", {}, false, 1,
         Spot::Label, {}, {"B"}},
        {"shift on a collapsed folder expands its subtree", "D1", {"D1"}, "F", shift, {"F"}, "F", {Desel(11)},
         false, 1, Spot::Label, {}, {"F", "T3"}},
        {"shift on an expanded folder collapses it", "D1", {"D1"}, "F", shift, {"F"}, "F", {Desel(11)}, false, 1,
         Spot::Label, {"F"}, {}, {"F"}},
    };
    // Each case rebuilds the sample tree, so every case starts from the same nodes, expansion and
    // cabinets.
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildSampleTree();
        Control().SetDocMultiSelect(c.docMultiSelect);
        for (const std::string& open : c.expandBefore) Tree().Expand(Node(open), ui::TVE_EXPAND);
        // SetSelection drains the recorded events, so the check below compares only what the click
        // itself fired.
        SetSelection(c.caret, c.selectedBefore);

        ui::Point at;
        switch (c.spot) {
            case Spot::Label: at = LabelPoint(c.target); break;
            case Spot::Icon: at = IconPoint(c.target); break;
            // Three pixels above the client bottom, where the expected results show no row is hit.
            case Spot::Nowhere: at = {20, Tree().GetClientRect().bottom - 3}; break;
        }
        Click(at, c.mods);

        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(NameOf(Tree().GetCaretItem()), c.caretAfter);
        // Deferred-file events carry a node handle; the cases write it as $name and WithHandles
        // replaces that with the node's numeric handle.
        EXPECT_EQ(hosted.TakeEvents(), WithHandles(c.events));
        EXPECT_EQ(Tree().MultiSelection(), c.multiSelection);
        for (const std::string& n : c.expandedAfter) EXPECT_TRUE(Tree().IsExpanded(Node(n))) << n;
        for (const std::string& n : c.collapsedAfter) EXPECT_FALSE(Tree().IsExpanded(Node(n))) << n;
    }
}

}  // namespace
