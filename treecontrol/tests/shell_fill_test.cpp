// Init and the start of a fill on real databases (SQLite, and PostgreSQL when its server runs):
// the loader connection, the messages of a failed Init, and FilterApplied, the cabinet list and
// SqlRequest when the host asks for a requery, the user clicks the button or presses Enter in
// the filter box.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "automation/error.h"
#include "doc_tree_wnd.h"
#include "filter_edit.h"
#include "odbc_session.h"
#include "shell_test_support.h"
#include "test_databases.h"
#include "ui/button.h"

namespace {

using samples::testing::DataSource;
using samples::testing::Driver;
using shell_test::HostedControl;

// Builds the ODBC connection string from the data source's dsn, user and password, so that the
// seeding session and the session that drops a table reach the same database the control opens in
// Init.
std::string Login(const DataSource& db) {
    return "DSN=" + db.dsn + ";UID=" + db.user + ";PWD=" + db.password + ";";
}

// Each test runs once per driver; a driver whose database cannot be made is skipped with the
// reason fresh_database wrote into why, so PostgreSQL cases only run where its server answers.
class ShellFill : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override {
        std::string why;
        auto db = samples::testing::fresh_database(GetParam(), &why);
        if (!db) GTEST_SKIP() << why;
        m_db = *db;
        samples::testing::create_document_schema(m_db);
        // A separate session seeds the rows after create_document_schema has made the tables; it
        // is destroyed at the end of SetUp, before any test opens the control's connections.
        samples::docbase::OdbcSession session(Login(m_db));
        // Sequence order is not id order; cabinet 2 has a menu group, the others none.
        session.execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES "
                        "(1, 'Patients', NULL, 20), (2, 'Physicians', '', 10), (150, 'Unfiled', NULL, 30)");
        // This single cross-reference row is why cabinet 2 reads back with menu group 7, while
        // cabinets 1 and 150 read back with 0.
        session.execute("INSERT INTO tzo_cab_menu_xref (menu_id, cabinet_id, menu_group_id) VALUES (1, 2, 7)");
    }

    // Init goes through the dispatch interface as a host's call would, with the fourth argument
    // left empty.
    void Init(HostedControl& hosted) {
        hosted.dispatch().call("Init", {m_db.dsn, m_db.user, m_db.password, ""});
    }

    // The cabinet list as "id:description:menu group".
    static std::vector<std::string> Cabinets(CNIVOR_TreeViewCtrl& control) {
        std::vector<std::string> list;
        // The list keeps the control's own order, so a comparison against it also checks the sort
        // and not only the contents.
        for (int i = 0; i < control.Cabinets().Size(); ++i) {
            const CCabinetEntry& e = control.Cabinets().At(i);
            // For example, cabinet 2 becomes "2:Physicians:7", and a cabinet without a menu group
            // becomes "1:Patients:0".
            list.push_back(std::to_string(e.id) + ":" + e.description + ":" + std::to_string(e.menuGroup));
        }
        return list;
    }

    DataSource m_db;
};

TEST_P(ShellFill, InitOpensTheLoaderConnectionAndMakesTheChildren) {
    HostedControl hosted({300, 200}, false);
    CNIVOR_TreeViewCtrl& control = hosted.control();
    EXPECT_EQ(hosted.dispatch().get("Filter").to_string(), "");
    Init(hosted);
    EXPECT_TRUE(control.LoaderConnection().IsConnected());
    EXPECT_FALSE(control.QueryConnection().IsConnected());  // opened on first use
    EXPECT_TRUE(hosted.site().dialogs.Records().empty());
    ASSERT_TRUE(control.FilterBox()->IsWindow());
    EXPECT_TRUE(control.RequeryButton()->IsWindow());
    EXPECT_TRUE(control.TreeWindow()->IsWindow());
    EXPECT_TRUE(control.FilterBox()->geometry().isEmpty());  // the next paint places them
    EXPECT_NE(control.BatchEvent(), nullptr);
    // The connect text the control builds carries its own APP keyword in addition to what Init
    // passed.
    EXPECT_NE(control.ConnectText().find("APP=NIVOR TreeView Control;"), std::string::npos);
    hosted.dispatch().put("Filter", "Sm");
    EXPECT_EQ(hosted.dispatch().get("Filter").to_string(), "Sm");
}

TEST_P(ShellFill, RequeryAppliesTheFilterReloadsCabinetsAndAsksForStatements) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    int statements = -1;
    std::vector<std::string> cabinetsAtRequest;
    // The handler runs inside Requery while SqlRequest is being raised, so it sees the cabinet
    // list as loaded at that moment and can answer with SqlInit, as a host would.
    control.connect_events([&](const automation::MemberInfo& e, std::span<automation::Variant>) {
        if (e.name != "SqlRequest") return;
        cabinetsAtRequest = Cabinets(control);
        // SqlInit(0, "SELECT 1", 2) returns 0 and stores the statement at index 0 as "2###SELECT
        // 1", the third argument, then ###, then the text.
        statements = control.call("SqlInit", {int32_t(0), "SELECT 1", int32_t(2)}).to_i4();
    });
    Init(hosted);
    hosted.dispatch().call("Requery");
    EXPECT_EQ(hosted.TakeEvents(), (std::vector<std::string>{"FilterApplied()", "SqlRequest()"}));
    // The order follows seq_no (10, 20, 30), not id, so Physicians (id 2) comes before Patients
    // (id 1).
    const std::vector<std::string> expected = {"2:Physicians:7", "1:Patients:0", "150:Unfiled:0"};
    EXPECT_EQ(cabinetsAtRequest, expected);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(control.Statements().At(0), "2###SELECT 1");
    // The query connection, still closed right after Init, is open once the fill has run.
    EXPECT_TRUE(control.QueryConnection().IsConnected());
}

TEST_P(ShellFill, ButtonAndEnterStartAFill) {
    HostedControl hosted;
    // The test waits until the window is shown so that the button has been placed and the clicks
    // land on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.host()));
    CNIVOR_TreeViewCtrl& control = hosted.control();
    QWindow* top = hosted.host().windowHandle();
    const QPoint button = control.RequeryButton()->geometry().center();

    QTest::mouseClick(top, Qt::LeftButton, {}, button);
    EXPECT_TRUE(hosted.TakeEvents().empty());  // no Init yet: the command passes on

    Init(hosted);
    QTest::mouseClick(top, Qt::LeftButton, {}, button);
    EXPECT_EQ(hosted.TakeEvents(), (std::vector<std::string>{"FilterApplied()", "SqlRequest()"}));

    control.FilterBox()->SetFocus();
    QTest::keyClick(top, Qt::Key_Tab);  // leaving the box without Enter starts nothing
    EXPECT_TRUE(hosted.TakeEvents().empty());
    control.FilterBox()->SetFocus();
    // Only Enter in the filter box starts the fill, and afterwards the focus moves to the tree.
    QTest::keyClick(top, Qt::Key_Return);
    EXPECT_EQ(hosted.TakeEvents(), (std::vector<std::string>{"FilterApplied()", "SqlRequest()"}));
    EXPECT_EQ(ui::Window::GetFocus(), control.TreeWindow());
}

TEST_P(ShellFill, AFailingCabinetQueryGoesToTheCallerOrToABox) {
    HostedControl hosted;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.host()));
    Init(hosted);
    // The table is dropped after Init has succeeded, so the failure comes from the cabinet query
    // that Requery makes.
    samples::docbase::OdbcSession(Login(m_db)).execute("DROP TABLE tzo_cabinet");
    try {
        hosted.dispatch().call("Requery");
        ADD_FAILURE() << "Requery succeeded";
    } catch (const automation::Error& e) {
        // When Requery is called through dispatch, the failure reaches the caller as an automation
        // error with number 440 and a non-empty description.
        EXPECT_EQ(e.number(), 440);
        EXPECT_FALSE(e.description().empty());
    }
    // FilterApplied was raised before the cabinet query failed, so SqlRequest never follows.
    EXPECT_EQ(hosted.TakeEvents(), std::vector<std::string>{"FilterApplied()"});
    EXPECT_TRUE(hosted.site().dialogs.Records().empty());

    // A click has no caller to return the error to, so the same failure shows as one message box
    // with the control's caption.
    QTest::mouseClick(hosted.host().windowHandle(), Qt::LeftButton, {},
                      hosted.control().RequeryButton()->geometry().center());
    const auto records = hosted.site().dialogs.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "NIVOR TreeView Control");
}

// The name generator gives each instantiation its driver's name.
INSTANTIATE_TEST_SUITE_P(Drivers, ShellFill, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

// Init without a database.
TEST(ShellInit, MessagesOfAFailedInit) {
    struct Case {
        std::string dsn;
        std::string message;
    };
    const Case cases[] = {
        {"", "No DSN specified. Call Init method!"},
        {"no_such_source_here", "Can not connect to database"},
        {"a;DRIVER=x", "Can not connect to database"},  // a value that would add keywords
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dsn);
        // Each case gets a fresh control, so its dialog record list holds only the box from this
        // case's Init.
        HostedControl hosted({200, 100});
        hosted.dispatch().call("Init", {c.dsn, "", "", ""});
        const auto records = hosted.site().dialogs.Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, c.message);
        EXPECT_EQ(records[0].caption, "NIVOR TreeView Control");
        EXPECT_FALSE(hosted.control().LoaderConnection().IsConnected());
        // With an empty DSN, Requery raises no event; for the other cases only the message and the
        // closed loader connection are checked.
        hosted.dispatch().call("Requery");
        if (c.dsn.empty()) {
            EXPECT_TRUE(hosted.TakeEvents().empty());  // the command passes on
        }
    }
}

}  // namespace
