// Expanding nodes from the tree window on real databases: every way the user opens a node goes
// through the control's expansion, and a document query that the database rejects ends in the
// standard error box, not in the window's message handling.
#include "tree_window_fixture.h"

#include "ui/keys.h"

namespace {

using samples::testing::Driver;
using tree_window_test::TreeWindowTest;

// Runs once per database driver. Setup makes a fresh schema, calls Init on it and inserts one
// document filed directly under cabinet 150, so that opening that cabinet yields a type node
// holding a document node.
class TreeWindowExpand : public TreeWindowTest {
protected:
    void SetUp() override {
        TreeWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Without a usable database the test is skipped rather than failed.
        if (const std::string why = OpenDatabase(); !why.empty()) GTEST_SKIP() << why;
        // Documents filed under cabinet 150 itself (code_type 100).
        Execute("INSERT INTO tzo_type (id, description, icon_location) VALUES (7, 'Letters', NULL)");
        Execute("INSERT INTO tzo_format (id, description, icon_location) VALUES (1, 'TIFF', NULL)");
        Execute("INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, page_count, "
                "archive_flag, document_location, docbase_location_id) VALUES "
                "(31, 7, 1, '2004-03-15 10:22:33', 'Smith', 2, 0, 'a/31.tif', 1)");
        Execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES (31, 150, '', 100)");
    }
    // A cabinet "Unfiled" that shows a child button but has no children yet. The caret and
    // selection sit on a second root node.
    void MakeCabinet() {
        ClearTree();
        AddCabinet("Unfiled", 150, 0);
        Add("Other", "", NodeKind::Cabinet, 3);
        Tree().SetChildIndicator(Node("Unfiled"), ui::ChildIndicator::Yes);
        SetSelection("Other", {"Other"});
    }
};

enum class How { Button, CtrlClick, RightArrow, ShiftClick };

TEST_P(TreeWindowExpand, EveryWayOfOpeningANodeQueriesItOnce) {
    struct Case {
        const char* what;
        How how;
        const char* docFilter;
        bool expanded;
        int boxes;
    };
    const Case cases[] = {
        {"the button", How::Button, "", true, 0},
        {"ctrl and a click", How::CtrlClick, "", true, 0},
        {"shift and a click", How::ShiftClick, "", true, 0},
        {"the right arrow", How::RightArrow, "", true, 0},
        {"the button, rejected", How::Button, "no_such_column = 1", false, 1},
        {"ctrl and a click, rejected", How::CtrlClick, "no_such_column = 1", false, 1},
        {"shift and a click, rejected", How::ShiftClick, "no_such_column = 1", false, 1},
        {"the right arrow, rejected", How::RightArrow, "no_such_column = 1", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCabinet();
        // A filter naming a column that doesn't exist makes the database reject the document
        // query. The recorded dialogs are cleared so that only this case's boxes are counted.
        hosted.dispatch().put("DocFilter", std::string(c.docFilter));
        hosted.site().dialogs.Clear();
        switch (c.how) {
            case How::Button: Click(ButtonPoint("Unfiled")); break;
            case How::CtrlClick: Click("Unfiled", Qt::ControlModifier); break;
            case How::ShiftClick: Click("Unfiled", Qt::ShiftModifier); break;
            case How::RightArrow:
                // The right arrow acts on the caret, so the cabinet is made the caret and the tree
                // is given focus first.
                SetSelection("Unfiled", {"Unfiled"});
                Tree().SetFocus();
                QTest::keyClick(Top(), Qt::Key_Right);
                break;
        }
        const auto boxes = hosted.site().dialogs.Records();
        ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes[0].caption, "NIVOR TreeView Control");
        }
        EXPECT_EQ(Tree().IsExpanded(Node("Unfiled")), c.expanded);
        const ui::TreeItem type = Tree().GetChildItem(Node("Unfiled"));
        // A rejected query leaves the node collapsed and without any child.
        if (!c.expanded) {
            EXPECT_FALSE(type);
            continue;
        }
        ASSERT_TRUE(type);
        EXPECT_EQ(Tree().GetItemText(type), "Letters");
        const ui::TreeItem doc = Tree().GetChildItem(type);
        ASSERT_TRUE(Tree().IsDocumentNode(doc));
        // The document's label is its add date as month/day/year followed by its title, taken from
        // the inserted row.
        EXPECT_EQ(Tree().GetItemText(doc), "03/15/2004 Smith");
        int image = -1, selectedImage = -1;
        Tree().GetItemImage(doc, image, selectedImage);
        // The icon is looked up by the extension of the document's location, 'a/31.tif'.
        EXPECT_EQ(image, Tree().GetIconIndex(4, "*.tif"));  // the desktop's icon for its file type
    }
}

// Test names carry the driver's name instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Drivers, TreeWindowExpand, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

}  // namespace
