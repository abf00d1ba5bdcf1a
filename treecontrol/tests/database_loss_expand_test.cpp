// The PostgreSQL server killed during an expansion (while the document query waits in the
// server) and between two requests: the key that expanded ends with a message that says the
// connection was lost, within the connection's time-outs; the folder stays closed and empty,
// the window goes on answering, and after the restart the same key lists every document.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "database_loss_support.h"
#include "db_connection.h"
#include "doc_tree_wnd.h"

namespace {

using namespace std::chrono_literals;
using samples::testing::LossWhenBlocked;
using samples::testing::SaysConnectionLost;
using samples::testing::TableLock;
using shell_test::HostedControl;
using Clock = std::chrono::steady_clock;

// The number of generated documents, all filed in folder P1. After the restart the expansion must
// list every one of them.
constexpr int kDocuments = 2000;

// Seeds one cabinet, one folder, one document type and one format, plus kDocuments documents, and
// adds helpers that read and expand the tree.
class ExpandLoss : public tree_loss_test::LossTest {
protected:
    void SetUp() override {
        LossTest::SetUp();
        // A skipped or failed base setup leaves no database to insert into, so seeding stops here.
        if (IsSkipped() || HasFatalFailure()) return;
        Execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES (1, 'Patients', NULL, 10)");
        Execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (1, 'P1', 'Ann Smith', 0)");
        Execute("INSERT INTO tzo_type (id, description, icon_location) VALUES (1, 'Letter', NULL)");
        Execute("INSERT INTO tzo_format (id, description, icon_location) VALUES (1, 'TIFF', NULL)");
        // Both inserts use this series, so document n and its cross-reference share id n, for n
        // from 1 to kDocuments.
        const std::string series = " FROM generate_series(1, " + std::to_string(kDocuments) + ") AS n";
        // Each document gets its own timestamp, one hour apart, its own title "Letter n" and its
        // own file name.
        Execute("INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, page_count, "
                "add_user_id, doc_size, document_location, docbase_location_id, archive_flag) SELECT n, 1, 1, "
                "TIMESTAMP '2004-01-01 00:00:00' + n * INTERVAL '1 hour', 'Letter ' || n, 1, 'smith', 10, "
                "'p1\\' || n || '.tif', 1, 0" + series);
        // Every document is cross-referenced to cabinet 1 and code P1, the folder labelled Ann
        // Smith.
        Execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) SELECT n, 1, 'P1', 4" + series);
    }

    // The ids of the document objects under the node, sorted.
    static std::vector<int> DocIds(CNIVOR_TreeViewCtrl& control, ui::TreeItem node) {
        const CDocTreeWnd& tree = *control.TreeWindow();
        std::vector<int> ids;
        // Documents sit two levels down: under the folder is one node per document type, and under
        // each type are its documents.
        for (ui::TreeItem type = tree.GetChildItem(node); type; type = tree.GetNextSiblingItem(type)) {
            for (ui::TreeItem doc = tree.GetChildItem(type); doc; doc = tree.GetNextSiblingItem(doc)) {
                // The node's value gives the index into the control's document list. An entry that
                // is not found is recorded as -1, so the comparison fails instead of silently
                // skipping it.
                const CTreeEntry* entry = control.Documents().At(ItemIndex(tree.ValueOf(doc)));
                ids.push_back(entry ? entry->id : -1);
            }
        }
        // Sorting makes the result comparable to the expected ids whatever order the tree shows
        // them in.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The right arrow on the folder, as the user opens it.
    static void PressRight(HostedControl& hosted, ui::TreeItem folder) {
        CDocTreeWnd& tree = *hosted.control().TreeWindow();
        // The folder is selected and given focus first, so that the right-arrow key acts on it.
        tree.SelectItem(folder);
        tree.SetFocus();
        QTest::keyClick(hosted.host().windowHandle(), Qt::Key_Right);
    }
};

TEST_F(ExpandLoss, EndsWithTheLossAndTheSameKeyAfterTheRestartListsEveryDocument) {
    struct Case {
        const char* name;
        bool whileTheQueryRuns;  // else the server dies between two requests
    };
    const Case cases[] = {
        {"killed while the document query waits in the server", true},
        {"killed between two requests", false},
    };
    // The expected ids come from the database itself. The count check makes a short seed fail
    // here, not later in the comparison.
    std::vector<int> expected;
    for (const std::string& id : Column("SELECT doc_id FROM tzo_doc_cab_xref WHERE code = 'P1'"))
        expected.push_back(std::stoi(id));
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(static_cast<int>(expected.size()), kDocuments);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds, initialises and fills its own hosted control before the server is
        // touched.
        HostedControl hosted;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.host()));
        CNIVOR_TreeViewCtrl& control = hosted.control();
        hosted.dispatch().put("DefaultExpand", "");
        hosted.dispatch().call("Init", {m_db.dsn, m_db.user, m_db.password, ""});
        // The folder statement for cabinet 1 goes at index 0. Requery then fills the tree, and the
        // fill gets up to 20 seconds to end.
        control.SqlInit(0, "SELECT cabinet_id, code, label, leaf_flag FROM tzo_folder ORDER BY code", 1);
        hosted.dispatch().call("Requery");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 20000));
        CDocTreeWnd& tree = *control.TreeWindow();
        const ui::TreeItem folder = tree_test::FindNode(tree, "Patients/Ann Smith");
        ASSERT_TRUE(folder);
        // No message box exists before the loss, so the single box checked later comes from the
        // expansion.
        ASSERT_TRUE(hosted.site().dialogs.Records().empty());

        Clock::time_point stopped;
        if (c.whileTheQueryRuns) {
            // With tzo_document locked, the expansion's document query blocks in the server. The
            // loss is joined only after the key press returns, and its stop time starts the
            // measured span.
            TableLock lock(m_db, "tzo_document");
            LossWhenBlocked loss(*m_cluster, m_db);
            PressRight(hosted, folder);
            ASSERT_TRUE(loss.Join()) << loss.Failure();
            stopped = loss.StopTime();
        } else {
            // Here the server is stopped before the key is pressed, so the expansion meets a
            // connection that is already dead.
            m_cluster->StopImmediately();
            stopped = Clock::now();
            PressRight(hosted, folder);
        }
        // The key returns once the expansion has given up.
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopped);
        // The span is printed, not asserted. It runs from the server's stop to the return of the
        // key press.
        std::cout << "[ figure ] " << c.name << ": the expansion ended " << took.count()
                  << " ms after the server died\n";

        // The loss must be reported exactly once, in a box carrying the control's caption.
        const auto boxes = hosted.site().dialogs.Records();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(SaysConnectionLost(boxes[0].text)) << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "NIVOR TreeView Control");
        // The failed expansion must leave the folder closed with no children, so the next key
        // press expands it afresh.
        EXPECT_FALSE(tree.IsExpanded(folder));
        EXPECT_FALSE(tree.GetChildItem(folder));
        // The window must still answer within 60 seconds after the loss.
        EXPECT_TRUE(tree_loss_test::WindowAnswers(hosted.host(), 60s));

        // After the restart the same key must expand without any box and list exactly the seeded
        // ids. The control therefore has to get a working connection again.
        m_cluster->Restart();
        hosted.site().dialogs.Clear();
        PressRight(hosted, folder);
        for (const auto& box : hosted.site().dialogs.Records()) ADD_FAILURE() << "after the restart: " << box.text;
        EXPECT_TRUE(tree.IsExpanded(folder));
        EXPECT_EQ(DocIds(control, folder), expected);
    }
}

}  // namespace
