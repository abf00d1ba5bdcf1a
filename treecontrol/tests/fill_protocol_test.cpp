// The fill on real databases: the host's folder statements run by the loader, their batches
// placed as cabinet and folder nodes, the cabinets opened by DefaultExpand or a filter, and
// the pending state of a fill that fails or is asked for twice.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QImage>
#include <QTest>

#include "doc_tree_wnd.h"
#include "fill_test_support.h"
#include "treeview_ctrl_wnd.h"
#include "ui/cursor.h"

namespace {

using shell_test::HostedControl;
using tree_test::ChildTexts;
using tree_test::FindNode;
using tree_test::TreeLines;

const std::string kFolders = "SELECT cabinet_id, code, label, leaf_flag FROM tzo_folder ";

class FillProtocol : public tree_test::DocBaseTest {
protected:
    void SetUp() override {
        DocBaseTest::SetUp();
        if (IsSkipped()) return;
        // Sequence order is not id order.
        Execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES "
                "(2, 'Physicians', NULL, 10), (1, 'Patients', NULL, 20), (3, 'Claims', '', 30), "
                "(8, 'Inbox', NULL, 40), (9, 'Recent', NULL, 50), (150, 'Unfiled', NULL, 70)");
        Execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES "
                "(1, 'P1', 'Ann Smith', 0), (1, 'P2', 'Bob Jones', 1), (3, 'C1', 'Claim one', 0), "
                "(8, 'I1', 'New mail', 0), (150, 'U1', 'Never shown', 0), (77, 'X1', 'No such cabinet', 0)");
    }

    // Cabinet 3's rows come before cabinet 1's; one row names a cabinet the list lacks.
    static void SetStatements(CNIVOR_TreeViewCtrl& control) {
        control.SqlInit(0, kFolders + "WHERE cabinet_id = 3", 3);
        control.SqlInit(1, "SELECT 3, 'C2', 'Claim two', 'yes' UNION ALL SELECT 3, 'C3', 'Claim three', ''", 3);
        control.SqlInit(2, kFolders + "WHERE cabinet_id = 77", 77);
        control.SqlInit(3, kFolders + "WHERE cabinet_id = 1 ORDER BY code", 1);
        control.SqlInit(4, kFolders + "WHERE cabinet_id IN (8, 150) ORDER BY cabinet_id", 8);
    }

    // The roots that are expanded.
    static std::vector<std::string> ExpandedRoots(const CDocTreeWnd& tree) {
        std::vector<std::string> roots;
        for (ui::TreeItem root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
            if (tree.IsExpanded(root)) roots.push_back(tree.GetItemText(root));
        return roots;
    }

    // Many rows, so that the loader is still reading when its first batches are placed.
    static std::string ManyFolders(int count) {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) + ") SELECT 1, 'F' || i, 'Folder ' || i, '0' FROM n";
    }
};

TEST_P(FillProtocol, PlacesCabinetsInListOrderAndFoldersUnderThem) {
    // Patients has a picture of its own for its node and its folders.
    const std::filesystem::path icon =
        std::filesystem::temp_directory_path() / ("corv_cabinet_" + std::to_string(::getpid()) + ".bmp");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(icon.string())));
    Execute("UPDATE tzo_cabinet SET icon_location = '" + icon.string() + "' WHERE id = 1");

    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    hosted.dispatch().put("DefaultExpand", "");
    Init(hosted);
    SetStatements(control);
    ASSERT_TRUE(Fill(hosted));
    CDocTreeWnd& tree = *control.TreeWindow();
    const std::vector<std::string> expected = {
        "Patients", "  Ann Smith", "  Bob Jones", "Claims", "  Claim one", "  Claim two", "  Claim three",
        "Inbox",    "  New mail",  "Recent",      "Unfiled",
    };
    EXPECT_EQ(TreeLines(tree), expected);

    // Every row becomes a folder object, also those that get no node.
    EXPECT_EQ(control.Folders().Size(), 8);
    struct Node {
        std::string path;
        ItemValue kind;
        ui::ChildIndicator children;
        std::string code;  // of the folder object the node names
    };
    const Node nodes[] = {
        {"Patients", 0x10000001, ui::ChildIndicator::Yes, ""},
        {"Unfiled", 0x10000096, ui::ChildIndicator::Yes, ""},
        {"Patients/Ann Smith", 0x20000000, ui::ChildIndicator::Yes, "P1"},
        {"Patients/Bob Jones", 0x20000000, ui::ChildIndicator::No, "P2"},  // "1": no children
        {"Claims/Claim one", 0x20000000, ui::ChildIndicator::Yes, "C1"},     // "0"
        {"Claims/Claim two", 0x20000000, ui::ChildIndicator::Yes, "C2"},     // "yes"
        {"Claims/Claim three", 0x20000000, ui::ChildIndicator::Yes, "C3"},   // ""
    };
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.path);
        const ui::TreeItem item = FindNode(tree, n.path);
        ASSERT_TRUE(item);
        EXPECT_EQ(tree.GetChildIndicator(item), n.children);
        const ItemValue value = tree.ValueOf(item);
        if (n.code.empty()) {
            EXPECT_EQ(value, n.kind);
            continue;
        }
        ASSERT_TRUE(IsItemKind(value, NodeKind::Folder));
        const CTreeEntry* folder = control.Folders().At(ItemIndex(value));
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->code, n.code);
        EXPECT_EQ(folder->index, ItemIndex(value));
    }
    EXPECT_FALSE(control.IsFillPending());

    const auto imageOf = [&](const std::string& path) {
        int image = -1, selected = -2;
        tree.GetItemImage(FindNode(tree, path), image, selected);
        EXPECT_EQ(image, selected) << path;
        return image;
    };
    EXPECT_EQ(imageOf("Patients"), tree.GetIconIndex(1, icon.string()));
    EXPECT_EQ(imageOf("Patients/Ann Smith"), tree.GetIconIndex(2, icon.string()));
    EXPECT_NE(imageOf("Patients/Ann Smith"), CDocTreeWnd::kFolderImage);
    EXPECT_EQ(imageOf("Claims/Claim one"), CDocTreeWnd::kFolderImage);
    std::filesystem::remove(icon);
}

TEST_P(FillProtocol, DefaultExpandAndTheFilterOpenCabinets) {
    struct Case {
        std::string defaultExpand;
        std::string filter;
        std::vector<std::string> expanded;
    };
    const Case cases[] = {
        {"1", "", {"Patients"}},
        {" 3 , 8 ", "", {"Claims", "Inbox"}},
        {"12", "", {}},
        {"", "", {}},
        {"9", "", {"Recent"}},
        // A filter opens every cabinet that receives a row.
        {"", "Sm", {"Patients", "Claims", "Inbox", "Unfiled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("DefaultExpand '" + c.defaultExpand + "', filter '" + c.filter + "'");
        HostedControl hosted;
        hosted.dispatch().put("DefaultExpand", c.defaultExpand);
        Init(hosted);
        hosted.dispatch().put("Filter", c.filter);
        SetStatements(hosted.control());
        ASSERT_TRUE(Fill(hosted));
        EXPECT_EQ(ExpandedRoots(*hosted.control().TreeWindow()), c.expanded);
    }
}

TEST_P(FillProtocol, AFillReplacesTheTreeAlsoWithNothing) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    Init(hosted);
    SetStatements(control);
    ASSERT_TRUE(Fill(hosted));
    ASSERT_FALSE(TreeLines(*control.TreeWindow()).empty());

    // Holes and statements without rows.
    for (int i = 0; i < 5; ++i) control.SqlInit(i, i == 2 ? kFolders + "WHERE cabinet_id = 999" : "", 1);
    ASSERT_TRUE(Fill(hosted));
    EXPECT_TRUE(TreeLines(*control.TreeWindow()).empty());
    EXPECT_EQ(control.Folders().Size(), 0);
    EXPECT_TRUE(hosted.site().dialogs.Records().empty());
}

TEST_P(FillProtocol, AFailingExpansionKeepsTheRestOfItsBatch) {
    // A cabinet that the fill opens has a document query the database rejects; the folders that
    // come after its rows in the same batch still get their nodes.
    Execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (150, 'U2', 'Not shown', 0)");
    struct Case {
        const char* what;
        std::string defaultExpand;
        std::string docFilter;
        std::string recentDocs;
        std::string cabinets;  // of the rows, in their order
        std::vector<std::string> lines;
        int folders;
    };
    const Case cases[] = {
        {"a document cabinet", "150", "no_such_column = 1", "", "150, 1, 3",
         {"Patients", "  Ann Smith", "  Bob Jones", "Claims", "  Claim one", "Unfiled"}, 5},
        {"the recent documents", "9", "", "SELECT nothing FROM no_such_table", "8, 1, 3",
         {"Patients", "  Ann Smith", "  Bob Jones", "Claims", "  Claim one", "Inbox", "  New mail", "Recent"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostedControl hosted;
        CNIVOR_TreeViewCtrl& control = hosted.control();
        hosted.dispatch().put("DefaultExpand", c.defaultExpand);
        hosted.dispatch().put("DocFilter", c.docFilter);
        Init(hosted);
        control.SqlRecentDocsInit(c.recentDocs);
        control.SqlInit(0, kFolders + "WHERE cabinet_id IN (" + c.cabinets + ") ORDER BY cabinet_id DESC, code", 1);
        ASSERT_TRUE(Fill(hosted));
        EXPECT_EQ(TreeLines(*control.TreeWindow()), c.lines);
        EXPECT_EQ(control.Folders().Size(), c.folders);
        EXPECT_EQ(hosted.site().dialogs.Records().size(), 1u);  // once, not once per row
        EXPECT_FALSE(control.IsFillPending());
    }
}

TEST_P(FillProtocol, AFailingStatementEndsThePendingStateAndIsReported) {
    const std::string statements[] = {
        "SELECT nothing FROM no_such_table",
        "SELECT cabinet_id, code FROM tzo_folder",  // fewer than four columns
    };
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        HostedControl hosted;
        CNIVOR_TreeViewCtrl& control = hosted.control();
        Init(hosted);
        control.SqlInit(0, statement, 1);
        ASSERT_TRUE(Fill(hosted));
        EXPECT_FALSE(control.IsFillPending());
        EXPECT_NE(ui::Window::GetCapture(), control.ControlWindow());
        EXPECT_EQ(control.ControlWindow()->GetCursor(), ui::Cursor::Arrow);
        const auto records = hosted.site().dialogs.Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].caption, "NIVOR TreeView Control");
        EXPECT_FALSE(records[0].text.empty());

        // The next fill runs.
        control.SqlInit(0, kFolders + "WHERE cabinet_id = 1", 1);
        ASSERT_TRUE(Fill(hosted));
        EXPECT_EQ(ChildTexts(*control.TreeWindow(), FindNode(*control.TreeWindow(), "Patients")),
                  (std::vector<std::string>{"Ann Smith", "Bob Jones"}));
    }
}

TEST_P(FillProtocol, ASecondRequeryWaitsForTheFirstBatch) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    Init(hosted);
    SetStatements(control);
    hosted.TakeEvents();

    hosted.dispatch().call("Requery");
    EXPECT_TRUE(control.IsFillPending());
    EXPECT_EQ(ui::Window::GetCapture(), control.ControlWindow());
    EXPECT_EQ(control.ControlWindow()->GetCursor(), ui::Cursor::AppStarting);
    hosted.dispatch().call("Requery");  // ignored: no batch has come yet
    EXPECT_EQ(hosted.TakeEvents(), (std::vector<std::string>{"FilterApplied()", "SqlRequest()"}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 10000));
    EXPECT_FALSE(control.IsFillPending());
    EXPECT_NE(ui::Window::GetCapture(), control.ControlWindow());
    EXPECT_EQ(control.ControlWindow()->GetCursor(), ui::Cursor::Arrow);
    hosted.dispatch().call("Requery");
    EXPECT_EQ(hosted.TakeEvents(), (std::vector<std::string>{"FilterApplied()", "SqlRequest()"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 10000));
}

TEST_P(FillProtocol, ARequeryDuringALoadReplacesItsRows) {
    constexpr int kRows = 1500;
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    hosted.dispatch().put("DefaultExpand", "");
    Init(hosted);
    control.SqlInit(0, ManyFolders(kRows), 1);
    hosted.dispatch().call("Requery");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillPending(); }, 10000));
    ASSERT_TRUE(Fill(hosted));  // most likely cancels the first run halfway
    EXPECT_EQ(control.Folders().Size(), kRows);
    EXPECT_EQ(ChildTexts(*control.TreeWindow(), FindNode(*control.TreeWindow(), "Patients")).size(),
              static_cast<std::size_t>(kRows));
}

TEST_P(FillProtocol, InitDuringAFillCancelsItAndEndsItsPendingState) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    Init(hosted);
    control.SqlInit(0, ManyFolders(1500), 1);
    hosted.dispatch().call("Requery");
    ASSERT_TRUE(control.IsFillPending());
    Init(hosted);  // a new batch event; the run waiting on the old one is cancelled first
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 10000));
    EXPECT_FALSE(control.IsFillPending());
    EXPECT_NE(ui::Window::GetCapture(), control.ControlWindow());
    EXPECT_TRUE(hosted.site().dialogs.Records().empty());  // a cancel is no failure

    control.SqlInit(0, kFolders + "WHERE cabinet_id = 1", 1);
    ASSERT_TRUE(Fill(hosted));
    EXPECT_EQ(control.Folders().Size(), 2);
}

TEST_P(FillProtocol, BatchesOfAnotherRunAreDroppedUnanswered) {
    constexpr int kRows = 1500;
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    Init(hosted);
    control.SqlInit(0, ManyFolders(kRows), 1);
    hosted.dispatch().call("Requery");
    const unsigned run = control.FillRun();
    ASSERT_NE(run, 0u);
    // Queued behind the batches the run has posted so far.
    for (const unsigned other : {run - 1, run + 1}) {
        for (const FolderBatchKind kind : {FolderBatchKind::Rows, FolderBatchKind::Final, FolderBatchKind::Failed}) {
            FolderBatch stale;
            stale.run = other;
            stale.kind = kind;
            stale.error = "stale";
            stale.AddRow(1, "STALE", "Stale folder", 0);
            control.FillBatchTarget().PostFolderBatch(std::move(stale));
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 10000));
    EXPECT_EQ(control.Folders().Size(), kRows);
    EXPECT_FALSE(FindNode(*control.TreeWindow(), "Patients/Stale folder"));
    // A stale Final or Failed taken for the run's own would have ended it early, with fewer
    // rows or a message.
    EXPECT_TRUE(hosted.site().dialogs.Records().empty());
    // Once the loader has left (it takes the answers there are before it looks at the cancel),
    // an answer given to a stale batch would be left over.
    control.LoaderConnection().CancelLoader();
    EXPECT_FALSE(control.BatchEvent()->TryConsume());
}

// One driver only: every test process of this program shares the log file.
class FillDebugLog : public FillProtocol {};

TEST_P(FillDebugLog, DebugModeLogsTheDecisionAndTheStatements) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    const std::filesystem::path log = control.DebugLogPath();
    ASSERT_FALSE(log.empty());
    std::filesystem::remove(log);
    Init(hosted);
    control.SqlInit(0, kFolders + "WHERE cabinet_id = 1", 1);
    ASSERT_TRUE(Fill(hosted));
    EXPECT_FALSE(std::filesystem::exists(log));  // DebugMode 0 writes nothing

    hosted.dispatch().put("DebugMode", int32_t(1));
    hosted.dispatch().put("DocFilter", "tzo_document.doc_id > 0");
    ASSERT_TRUE(Fill(hosted));
    control.ExpandNode(FindNode(*control.TreeWindow(), "Patients/Ann Smith"));
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(log);
    EXPECT_NE(text.find(": OnCommand - wParam: 3, lParam: 3, startfill: 1, pendingfill: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find(": Expand Node SQL: SELECT DISTINCT tzo_doc_cab_xref.code, "), std::string::npos) << text;
    EXPECT_NE(text.find("tzo_doc_cab_xref.code='P1' AND (tzo_document.doc_id > 0)"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Drivers, FillProtocol,
                         ::testing::Values(samples::testing::Driver::SQLite, samples::testing::Driver::PostgreSQL),
                         tree_test::DriverName);

INSTANTIATE_TEST_SUITE_P(Drivers, FillDebugLog, ::testing::Values(samples::testing::Driver::SQLite),
                         tree_test::DriverName);

}  // namespace
