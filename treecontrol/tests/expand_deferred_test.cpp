// The deferred-document queue: the folders and files of the deferred folder as cabinet 10's
// nodes, listed again at each expansion, and the paths that the host asks for by node.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fill_test_support.h"

namespace {

namespace fs = std::filesystem;
using shell_test::HostedControl;
using tree_test::ChildTexts;
using tree_test::FindNode;

std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

class ExpandDeferred : public tree_test::DocBaseTest {
protected:
    void SetUp() override {
        DocBaseTest::SetUp();
        if (IsSkipped()) return;
        m_folder = fs::temp_directory_path() / ("corv_deferred_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        for (const char* dir : {"scans", "empty/inner", "@INTERNAL@"}) fs::create_directories(m_folder / dir);
        for (const char* file : {"scans/a.pdf", "scans/readme", "@INTERNAL@/x.tif", "loose.txt"})
            std::ofstream(m_folder / file) << "x";
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }

    // A control on the base with the queue cabinet's node.
    ui::TreeItem QueueCabinet(HostedControl& hosted) {
        Init(hosted);
        hosted.dispatch().put("DeferredFolder", m_folder.string());
        ui::TreeInsert insert;
        insert.text = "Deferred";
        insert.data = static_cast<ui::TreeItemData>(MakeItemValue(NodeKind::Cabinet, 10));
        insert.children = ui::ChildIndicator::Yes;
        return hosted.control().TreeWindow()->InsertItem(insert);
    }

    fs::path m_folder;
};

TEST_P(ExpandDeferred, QueuesAndTheirFiles) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    CDocTreeWnd& tree = *control.TreeWindow();
    const ui::TreeItem cabinet = QueueCabinet(hosted);

    control.ExpandNode(cabinet);
    EXPECT_EQ(Sorted(ChildTexts(tree, cabinet)), (std::vector<std::string>{"empty", "loose.txt", "scans"}));
    for (ui::TreeItem queue = tree.GetChildItem(cabinet); queue; queue = tree.GetNextSiblingItem(queue)) {
        EXPECT_EQ(tree.ValueOf(queue), 0x50000000u);
        EXPECT_EQ(tree.GetChildIndicator(queue), ui::ChildIndicator::Yes);
    }

    // Each expansion lists the folder as it is now; the internal queue only when asked for.
    fs::create_directory(m_folder / "later");
    hosted.dispatch().put("ShowInternalDeferredQueue", int32_t(1));
    control.ExpandNode(cabinet);
    EXPECT_EQ(Sorted(ChildTexts(tree, cabinet)),
              (std::vector<std::string>{"@INTERNAL@", "empty", "later", "loose.txt", "scans"}));

    const ui::TreeItem scans = FindNode(tree, "Deferred/scans");
    control.ExpandNode(scans);
    EXPECT_EQ(Sorted(ChildTexts(tree, scans)), (std::vector<std::string>{"a.pdf", "readme"}));
    EXPECT_EQ(tree.GetChildIndicator(scans), ui::ChildIndicator::Yes);
    const ui::TreeItem pdf = FindNode(tree, "Deferred/scans/a.pdf");
    EXPECT_EQ(tree.ValueOf(pdf), 0x60000000u);
    int image = -1, selected = -1;
    ASSERT_TRUE(tree.GetItemImage(pdf, image, selected));
    EXPECT_EQ(image, tree.GetIconIndex(4, "*.pdf"));

    // A queue holding only folders, and a plain file, list nothing and lose their indicator.
    for (const char* path : {"Deferred/empty", "Deferred/loose.txt"}) {
        SCOPED_TRACE(path);
        const ui::TreeItem queue = FindNode(tree, path);
        control.ExpandNode(queue);
        EXPECT_FALSE(tree.GetChildItem(queue));
        EXPECT_EQ(tree.GetChildIndicator(queue), ui::ChildIndicator::No);
    }
}

TEST_P(ExpandDeferred, PathsOfDeferredFiles) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    CDocTreeWnd& tree = *control.TreeWindow();
    const ui::TreeItem cabinet = QueueCabinet(hosted);
    // Through the tree, as a user opens them: selecting a node below a collapsed queue would
    // expand it and so list it afresh, with new nodes.
    ASSERT_TRUE(tree.Expand(cabinet, ui::TVE_EXPAND));
    const ui::TreeItem scans = FindNode(tree, "Deferred/scans");
    ASSERT_TRUE(tree.Expand(scans, ui::TVE_EXPAND));
    const ui::TreeItem pdf = FindNode(tree, "Deferred/scans/a.pdf");
    ASSERT_TRUE(pdf);
    const std::string expected = m_folder.string() + "/scans/a.pdf";

    // A document node carrying the deferred kind's neighbour value, and a node deleted since.
    ui::TreeInsert doc;
    doc.parent = scans;
    doc.text = "doc";
    doc.data = static_cast<ui::TreeItemData>(MakeItemValue(NodeKind::Document, 0));
    const ui::TreeItem document = tree.InsertItem(doc);
    const ui::TreeItem gone = tree.InsertItem("gone", scans);
    tree.DeleteItem(gone);

    const auto handle = [](ui::TreeItem item) { return static_cast<int32_t>(item.value()); };
    struct Case {
        const char* name;
        int32_t hItem;
        std::string path;
    };
    const Case cases[] = {
        {"deferred file", handle(pdf), expected},
        {"queue", handle(scans), ""},
        {"cabinet", handle(cabinet), ""},
        {"document", handle(document), ""},
        {"deleted node", handle(gone), ""},
        {"no node", 0, ""},
        {"negative", -5, ""},
        {"never made", 0x7FFFFFF0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hosted.dispatch().call("GetDeferredFile", {c.hItem}).to_string(), c.path) << c.name;

    tree.SelectItem(pdf);
    EXPECT_EQ(hosted.dispatch().call("GetSelectedDeferredFile").to_string(), expected);
    tree.SelectItem(scans);
    EXPECT_EQ(hosted.dispatch().call("GetSelectedDeferredFile").to_string(), "");
}

TEST_P(ExpandDeferred, AMissingFolderListsNothing) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    const ui::TreeItem cabinet = QueueCabinet(hosted);
    for (const std::string& folder : {std::string(), (m_folder / "missing").string()}) {
        hosted.dispatch().put("DeferredFolder", folder);
        control.ExpandNode(cabinet);
        EXPECT_FALSE(control.TreeWindow()->GetChildItem(cabinet)) << folder;
    }
}

TEST(ExpandBeforeInit, DoesNothing) {
    HostedControl hosted;
    CDocTreeWnd* tree = hosted.control().TreeWindow();
    ASSERT_TRUE(tree && tree->IsWindow());
    ui::TreeInsert insert;
    insert.text = "Deferred";
    insert.data = static_cast<ui::TreeItemData>(MakeItemValue(NodeKind::Cabinet, 10));
    const ui::TreeItem cabinet = tree->InsertItem(insert);
    hosted.dispatch().put("DeferredFolder", fs::temp_directory_path().string());
    hosted.control().ExpandNode(cabinet);
    EXPECT_FALSE(tree->GetChildItem(cabinet));
}

// The queue is on disk; one driver is enough for Init.
INSTANTIATE_TEST_SUITE_P(Drivers, ExpandDeferred, ::testing::Values(samples::testing::Driver::SQLite),
                         tree_test::DriverName);

}  // namespace
