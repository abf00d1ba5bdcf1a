// The PostgreSQL server frozen (its processes stopped with SIGSTOP, as a hung machine or a
// network partition leaves it: the connections stay up, nothing answers, not even a cancel):
// opening a document, expanding a folder and a requery during a fill each end within the
// connection's time-outs with the control's usual error; a fill left waiting in the frozen
// server ends by itself; the window goes on answering; once the server goes on, the same
// request works and the connections given up are freed.
#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <iostream>
#include <string>

#include "automation/error.h"
#include "database_loss_support.h"
#include "db_connection.h"
#include "doc_tree_wnd.h"
#include "odbc_link.h"
#include "os/recording_opener.h"
#include "treeview_ctrl_wnd.h"

namespace {

using namespace std::chrono_literals;
using samples::testing::FreezeWhenRunning;
using samples::testing::FrozenServer;
using shell_test::HostedControl;
using Clock = std::chrono::steady_clock;

// Short time-outs keep the test quick; the statement time-out leaves the freezing watcher far
// more time than it needs to catch the statement in the server.
const DbWaits kTestWaits{std::chrono::seconds(3), std::chrono::seconds(5), std::chrono::milliseconds(1000)};
// Far above any normal time: only a call that never ends waits this long.
constexpr auto kGenerous = 60s;

const char* const kFolderStatement = "SELECT cabinet_id, code, label, leaf_flag FROM tzo_folder ORDER BY code";
// A folder statement that waits in the server once the first one has given its rows.
const char* const kWaitingStatement = "SELECT 1, 'Z', 'Late', '1' FROM pg_sleep(120)";

bool SaysNoAnswer(const std::string& text) { return text.find("did not answer") != std::string::npos; }

class FreezeTest : public tree_loss_test::LossTest {
protected:
    void SetUp() override {
        m_waits = ProcessDbWaits();
        SetProcessDbWaits(kTestWaits);
        LossTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES (1, 'Patients', NULL, 10)");
        Execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (1, 'P1', 'Ann Smith', 0), "
                "(1, 'P2', 'Bob Jones', 0)");
        Execute("INSERT INTO tzo_type (id, description, icon_location) VALUES (1, 'Letter', NULL)");
        Execute("INSERT INTO tzo_format (id, description, icon_location) VALUES (1, 'TIFF', NULL)");
        Execute("INSERT INTO tzo_docbase_location (id, path) VALUES (1, '/srv/docs')");
        Execute("INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, page_count, "
                "add_user_id, doc_size, document_location, docbase_location_id, archive_flag) VALUES "
                "(1, 1, 1, TIMESTAMP '2004-01-01 00:00:00', 'Referral', 1, 'smith', 10, 'p1/1.tif', 1, 0), "
                "(2, 1, 1, TIMESTAMP '2004-02-01 00:00:00', 'Report', 1, 'smith', 10, 'p1/2.tif', 1, 0)");
        Execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES (1, 1, 'P1', 4), "
                "(2, 1, 'P1', 4)");
    }

    void TearDown() override {
        if (m_cluster) m_cluster->Thaw();
        // What the late calls held goes once the server answers them.
        const auto deadline = Clock::now() + kGenerous;
        while (COdbcLink::GivenUpLinks() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(COdbcLink::GivenUpLinks(), 0) << "a connection given up was never freed";
        SetProcessDbWaits(m_waits);
    }

    // A control initialised on the database and filled once, so that both of its connections
    // are open; the host's opener records what it is asked to open.
    void Start(HostedControl& hosted) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.host()));
        hosted.control().SetDesktopOpener(&m_opener);
        hosted.dispatch().put("DefaultExpand", "");
        hosted.dispatch().call("Init", {m_db.dsn, m_db.user, m_db.password, ""});
        hosted.control().SqlInit(0, kFolderStatement, 1);
        ASSERT_TRUE(Fill(hosted)) << Errors(hosted);
        ASSERT_EQ(Folders(hosted), (std::vector<std::string>{"Ann Smith", "Bob Jones"}));
    }

    // Requery as the host calls it, and the wait for the fill to end; the error of the call,
    // if any, is kept.
    bool Fill(HostedControl& hosted) {
        Requery(hosted);
        return QTest::qWaitFor([&] { return !hosted.control().IsFillLoading(); }, int(kGenerous.count() * 1000));
    }

    void Requery(HostedControl& hosted) {
        try {
            hosted.dispatch().call("Requery");
        } catch (const automation::Error& e) {
            m_errors.push_back(e.description());
        }
    }

    // The call errors and the message boxes, one text.
    std::string Errors(HostedControl& hosted) {
        std::string text;
        for (const auto& error : m_errors) text += error + "|";
        for (const auto& box : hosted.site().dialogs.Records()) text += box.text + "|";
        return text;
    }

    void ClearErrors(HostedControl& hosted) {
        m_errors.clear();
        hosted.site().dialogs.Clear();
    }

    std::vector<std::string> Folders(HostedControl& hosted) {
        const CDocTreeWnd& tree = *hosted.control().TreeWindow();
        return tree_test::ChildTexts(tree, tree_test::FindNode(tree, "Patients"));
    }

    static void PressRight(HostedControl& hosted, ui::TreeItem folder) {
        CDocTreeWnd& tree = *hosted.control().TreeWindow();
        tree.SelectItem(folder);
        tree.SetFocus();
        QTest::keyClick(hosted.host().windowHandle(), Qt::Key_Right);
    }

    static void Figure(const std::string& what, Clock::time_point frozen) {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - frozen);
        std::cout << "[ figure ] " << what << ": ended " << took.count() << " ms after the server froze\n";
    }

    DbWaits m_waits;
    os::RecordingOpener m_opener;
    std::vector<std::string> m_errors;
};

TEST_F(FreezeTest, OpenDocAndExpansionEndWithTheTimeOutAndWorkOnceTheServerGoesOn) {
    enum class Request { OpenDoc, Expand };
    struct Case {
        const char* name;
        Request request;
    };
    const Case cases[] = {
        {"OpenDoc", Request::OpenDoc},
        {"the right arrow on a folder", Request::Expand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostedControl hosted;
        ASSERT_NO_FATAL_FAILURE(Start(hosted));
        CDocTreeWnd& tree = *hosted.control().TreeWindow();
        const ui::TreeItem folder = tree_test::FindNode(tree, "Patients/Ann Smith");
        ASSERT_TRUE(folder);
        ClearErrors(hosted);
        m_opener.opened.clear();
        const auto ask = [&] {
            if (c.request == Request::OpenDoc) {
                try {
                    hosted.dispatch().call("OpenDoc", {1});
                } catch (const automation::Error& e) {
                    m_errors.push_back(e.description());
                }
            } else {
                PressRight(hosted, folder);
            }
        };
        {
            FrozenServer frozen(*m_cluster);
            const auto start = Clock::now();
            ask();
            Figure(c.name, start);
            const std::string errors = Errors(hosted);
            EXPECT_TRUE(SaysNoAnswer(errors)) << errors;
            if (c.request == Request::OpenDoc) {
                ASSERT_EQ(m_errors.size(), 1u) << errors;
                EXPECT_TRUE(m_opener.opened.empty());
            } else {
                const auto boxes = hosted.site().dialogs.Records();
                ASSERT_EQ(boxes.size(), 1u) << errors;
                EXPECT_EQ(boxes[0].caption, "NIVOR TreeView Control");
                EXPECT_FALSE(tree.IsExpanded(folder));
                EXPECT_FALSE(tree.GetChildItem(folder));
            }
            EXPECT_TRUE(tree_loss_test::WindowAnswers(hosted.host(), 5s));
        }

        ClearErrors(hosted);
        ask();
        EXPECT_EQ(Errors(hosted), "") << "after the server went on";
        if (c.request == Request::OpenDoc) {
            EXPECT_EQ(m_opener.opened, (std::vector<std::string>{"/srv/docs/p1/1.tif"}));
        } else {
            EXPECT_TRUE(tree.IsExpanded(folder));
            EXPECT_EQ(tree_test::ChildTexts(tree, folder), (std::vector<std::string>{"Letter"}));
        }
    }
}

TEST_F(FreezeTest, ARequeryDuringAFillInTheFrozenServerEndsAndTheNextFillIsWhole) {
    HostedControl hosted;
    ASSERT_NO_FATAL_FAILURE(Start(hosted));
    CNIVOR_TreeViewCtrl& control = hosted.control();
    control.SqlInit(1, kWaitingStatement, 1);
    ClearErrors(hosted);
    {
        FreezeWhenRunning freeze(*m_cluster, m_db, "pg_sleep");
        Requery(hosted);
        ASSERT_TRUE(freeze.Join()) << freeze.Failure();
        // The fill's first batch has come (so a requery is taken), and the loader waits in the
        // frozen server.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillPending(); }, int(kGenerous.count() * 1000)));
        ASSERT_TRUE(control.IsFillLoading());

        // The user asks again: the loader's statement is cancelled from the loader's side, and
        // the window waits for the loader no longer than the grace.
        const auto start = Clock::now();
        Requery(hosted);
        Figure("Requery during the fill", freeze.FreezeTime());
        std::cout << "[ figure ] the Requery call took "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() << " ms\n";
        const std::string errors = Errors(hosted);
        ASSERT_EQ(m_errors.size(), 1u) << errors;
        EXPECT_TRUE(SaysNoAnswer(m_errors[0])) << errors;
        EXPECT_FALSE(control.IsFillLoading());
        EXPECT_NE(ui::Window::GetCapture(), static_cast<ui::Window*>(control.ControlWindow()));
        EXPECT_TRUE(tree_loss_test::WindowAnswers(hosted.host(), 5s));
    }

    control.SqlInit(1, "", 1);
    ClearErrors(hosted);
    ASSERT_TRUE(Fill(hosted));
    EXPECT_EQ(Errors(hosted), "") << "after the server went on";
    EXPECT_EQ(Folders(hosted), (std::vector<std::string>{"Ann Smith", "Bob Jones"}));
}

TEST_F(FreezeTest, AFillLeftInTheFrozenServerEndsByItselfWithTheTimeOut) {
    HostedControl hosted;
    ASSERT_NO_FATAL_FAILURE(Start(hosted));
    CNIVOR_TreeViewCtrl& control = hosted.control();
    control.SqlInit(1, kWaitingStatement, 1);
    ClearErrors(hosted);
    {
        FreezeWhenRunning freeze(*m_cluster, m_db, "pg_sleep");
        Requery(hosted);
        ASSERT_TRUE(freeze.Join()) << freeze.Failure();
        // Nobody asks for anything: the fill gives up the statement the server never answers.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control.IsFillLoading(); }, int(kGenerous.count() * 1000)));
        Figure("the fill", freeze.FreezeTime());
        const auto boxes = hosted.site().dialogs.Records();
        ASSERT_EQ(boxes.size(), 1u) << Errors(hosted);
        EXPECT_TRUE(SaysNoAnswer(boxes[0].text)) << boxes[0].text;
        EXPECT_TRUE(m_errors.empty()) << Errors(hosted);
        EXPECT_NE(ui::Window::GetCapture(), static_cast<ui::Window*>(control.ControlWindow()));
        EXPECT_TRUE(tree_loss_test::WindowAnswers(hosted.host(), 5s));
    }

    control.SqlInit(1, "", 1);
    ClearErrors(hosted);
    ASSERT_TRUE(Fill(hosted));
    EXPECT_EQ(Errors(hosted), "") << "after the server went on";
    EXPECT_EQ(Folders(hosted), (std::vector<std::string>{"Ann Smith", "Bob Jones"}));
}

}  // namespace
