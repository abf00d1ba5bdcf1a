// The PostgreSQL server killed during a fill (while the folder statement runs in the server, and
// while the loader reads the rows through a cursor) and between two fills: the fill ends with a message that says the connection was lost, within the
// connection's time-outs; the loader thread leaves, the window goes on answering, and once the
// server is back the next fill shows every folder.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "automation/error.h"
#include "db_connection.h"
#include "fill_test_support.h"
#include "odbc_ini.h"
#include "odbc_session.h"
#include "pg_cluster.h"
#include "database_loss_support.h"
#include "private_pg_cluster.h"
#include "treeview_ctrl_wnd.h"
#include "ui/button.h"

namespace {

using namespace std::chrono_literals;
using samples::testing::Driver;
using samples::testing::LossWhenBlocked;
using samples::testing::PrivatePgCluster;
using samples::testing::PrivatePgClusterEnvironment;
using samples::testing::SaysConnectionLost;
using samples::testing::TableLock;
using shell_test::HostedControl;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 5000;
const char* const kFolderStatement = "SELECT cabinet_id, code, label, leaf_flag FROM tzo_folder ORDER BY code";

class FillLoss : public tree_loss_test::LossTest {
protected:
    void SetUp() override {
        LossTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES (1, 'Patients', NULL, 10)");
        Execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) SELECT 1, 'P' || lpad(n::text, 5, '0'), "
                "'Patient ' || n, 1 FROM generate_series(1, " + std::to_string(kFolders) + ") AS n");
    }

    // A second data source on the same database whose driver reads results through a cursor,
    // a part at a time, so that the server is still needed while the loader reads the rows.
    std::string CursorDataSource() {
        std::string why;
        const auto cluster = samples::docbase::find_pg_cluster(&why);
        EXPECT_TRUE(cluster) << why;
        if (!cluster) return m_db.dsn;
        samples::docbase::DataSourceSection section = samples::docbase::pg_section(m_db.dsn + "_cursor", *cluster, m_db.name);
        section.keys.emplace_back("UseDeclareFetch", "1");
        section.keys.emplace_back("Fetch", "100");
        samples::docbase::put_section(std::getenv("ODBCINI"), section);
        return section.name;
    }

    void Init(HostedControl& hosted, const std::string& dsn) {
        hosted.dispatch().put("DefaultExpand", "");
        hosted.dispatch().call("Init", {dsn, m_db.user, m_db.password, ""});
        hosted.control().SqlInit(0, kFolderStatement, 1);
    }

    // Requery as the host calls it: a failure found before the loader starts is the call's
    // error, one found by the loader comes as a message box. The texts of both are kept.
    void Requery(HostedControl& hosted) {
        try {
            hosted.dispatch().call("Requery");
        } catch (const automation::Error& e) {
            m_errors.push_back(e.description());
        }
    }

    std::vector<std::string> Errors(HostedControl& hosted) {
        std::vector<std::string> errors = m_errors;
        for (const auto& box : hosted.site().dialogs.Records()) errors.push_back(box.text);
        return errors;
    }

    void ClearErrors(HostedControl& hosted) {
        m_errors.clear();
        hosted.site().dialogs.Clear();
    }

    std::vector<std::string> m_errors;

};

TEST_F(FillLoss, EndsWithTheLossAndTheNextFillAfterTheRestartShowsEveryFolder) {
    enum class When { StatementWaits, LoaderReads, BetweenFills };
    struct Case {
        const char* name;
        When when;
        bool cursor;  // the data source reads the result through a cursor, 100 rows a fetch
    };
    const Case cases[] = {
        {"killed while the folder statement waits in the server", When::StatementWaits, false},
        {"killed while the loader reads the rows", When::LoaderReads, true},
        {"killed between two fills", When::BetweenFills, false},
    };
    const std::vector<std::string> labels = Column("SELECT label FROM tzo_folder ORDER BY code");
    ASSERT_EQ(static_cast<int>(labels.size()), kFolders);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostedControl hosted;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.host()));
        CNIVOR_TreeViewCtrl& control = hosted.control();
        Init(hosted, c.cursor ? CursorDataSource() : m_db.dsn);
        ASSERT_TRUE(hosted.site().dialogs.Records().empty());
        // A first fill, so that both connections of the control are open and used.
        ClearErrors(hosted);
        Requery(hosted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 20000));
        for (const auto& error : Errors(hosted)) ADD_FAILURE() << "first fill: " << error;
        ASSERT_EQ(tree_test::ChildTexts(*control.TreeWindow(), tree_test::FindNode(*control.TreeWindow(), "Patients")),
                  labels);

        Clock::time_point stopped;
        if (c.when == When::StatementWaits) {
            TableLock lock(m_db, "tzo_folder");
            LossWhenBlocked loss(*m_cluster, m_db);
            Requery(hosted);
            ASSERT_TRUE(loss.Join()) << loss.Failure();
            stopped = loss.StopTime();
        } else if (c.when == When::LoaderReads) {
            // The window thread takes no batch meanwhile, so the loader stops once the most
            // batches are waiting for their answer, its cursor part-way through the result.
            Requery(hosted);
            const auto deadline = Clock::now() + 20s;
            while (control.LoaderConnection().BatchCount() < CDbConnection::kMaxUnansweredBatches &&
                   Clock::now() < deadline)
                std::this_thread::sleep_for(5ms);
            ASSERT_EQ(control.LoaderConnection().BatchCount(), CDbConnection::kMaxUnansweredBatches);
            m_cluster->StopImmediately();
            stopped = Clock::now();
        } else {
            m_cluster->StopImmediately();
            stopped = Clock::now();
            Requery(hosted);
        }
        // The error it ends with tells the loss from a time-out; the wait only catches a hang.
        const bool ended = QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 120000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopped);
        ASSERT_TRUE(ended) << "the fill did not end";
        std::cout << "[ figure ] " << c.name << ": the fill ended " << took.count() << " ms after the server died\n";

        const std::vector<std::string> errors = Errors(hosted);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(SaysConnectionLost(errors[0])) << errors[0];
        EXPECT_NE(ui::Window::GetCapture(), static_cast<ui::Window*>(control.ControlWindow()));
        if (c.when == When::LoaderReads) {
            // The folders that came before the loss are the first ones, in order.
            const std::vector<std::string> shown =
                tree_test::ChildTexts(*control.TreeWindow(), tree_test::FindNode(*control.TreeWindow(), "Patients"));
            ASSERT_LT(shown.size(), labels.size());
            EXPECT_TRUE(std::equal(shown.begin(), shown.end(), labels.begin()));
        }

        // The loader has left: stopping it returns at once.
        const auto cancelStart = Clock::now();
        control.LoaderConnection().CancelLoader();
        EXPECT_LT(Clock::now() - cancelStart, 1s);
        EXPECT_TRUE(tree_loss_test::WindowAnswers(hosted.host(), 60s));

        m_cluster->Restart();
        ClearErrors(hosted);
        Requery(hosted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, 20000));
        for (const auto& error : Errors(hosted)) ADD_FAILURE() << "after the restart: " << error;
        EXPECT_EQ(tree_test::ChildTexts(*control.TreeWindow(), tree_test::FindNode(*control.TreeWindow(), "Patients")),
                  labels);
    }
}

}  // namespace
