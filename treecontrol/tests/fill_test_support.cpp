/*
 * Gives each parameterised tree test a fresh document database for its driver, with the schema
 * created, and skips the test with the reason when no database is available. After SetUp, a test
 * calls Init to hand the control the login over dispatch, then Fill to requery and wait for the
 * load to end. TreeLines, FindNode and ChildTexts then read the filled tree back as text.
 */
#include "fill_test_support.h"

#include <QTest>

#include "odbc_session.h"

namespace tree_test {

using samples::testing::Driver;

std::string Login(const samples::testing::DataSource& db) {
    // Joins the fields as given, so DSN "d", user "u" and password "p" give "DSN=d;UID=u;PWD=p;".
    return "DSN=" + db.dsn + ";UID=" + db.user + ";PWD=" + db.password + ";";
}

void DocBaseTest::SetUp() {
    std::string why;
    // fresh_database returns no value and fills why when the driver has no database. GTEST_SKIP
    // then leaves SetUp, so m_db stays unset and no schema is created.
    auto db = samples::testing::fresh_database(GetParam(), &why);
    if (!db) GTEST_SKIP() << why;
    m_db = *db;
    samples::testing::create_document_schema(m_db);
}

void DocBaseTest::Execute(const std::string& sql) {
    // The session is a temporary, so each statement runs on its own connection opened from
    // Login(m_db).
    samples::docbase::OdbcSession(Login(m_db)).execute(sql);
}

void DocBaseTest::Init(shell_test::HostedControl& hosted) {
    // The fourth argument, InitialCatalog, is always passed empty.
    hosted.dispatch().call("Init", {m_db.dsn, m_db.user, m_db.password, ""});
}

bool DocBaseTest::Fill(shell_test::HostedControl& hosted) {
    hosted.dispatch().call("Requery");
    // qWaitFor keeps processing events while it polls, for at most 10000 ms, and returns false
    // when the loader is still running at the end.
    return QTest::qWaitFor([&] { return !hosted.control().IsFillLoading(); }, 10000);
}

namespace {

void AddLines(const CDocTreeWnd& tree, ui::TreeItem node, int level, std::vector<std::string>& lines) {
    // Walks the siblings in order and recurses into each node's children before the next sibling,
    // which gives pre-order lines; level 2 gets 4 leading blanks.
    for (; node; node = tree.GetNextSiblingItem(node)) {
        lines.push_back(std::string(static_cast<std::size_t>(level) * 2, ' ') + tree.GetItemText(node));
        AddLines(tree, tree.GetChildItem(node), level + 1, lines);
    }
}

}  // namespace

std::vector<std::string> TreeLines(const CDocTreeWnd& tree, ui::TreeItem under) {
    std::vector<std::string> lines;
    // With no node given, the listing starts at the roots. Otherwise it starts at the node's
    // children at level 0, so the node itself is not listed.
    AddLines(tree, under ? tree.GetChildItem(under) : tree.GetRootItem(), 0, lines);
    return lines;
}

ui::TreeItem FindNode(const CDocTreeWnd& tree, const std::string& path) {
    ui::TreeItem node = tree.GetRootItem();
    std::size_t start = 0;
    for (;;) {
        // For "Patients/Ann Smith" the first pass matches "Patients" among the roots and moves to
        // its children. The second pass finds no slash, so it returns the match for "Ann Smith" or
        // a null item. With duplicate texts, the first sibling wins.
        const std::size_t slash = path.find('/', start);
        const std::string text = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        while (node && tree.GetItemText(node) != text) node = tree.GetNextSiblingItem(node);
        if (!node || slash == std::string::npos) return node;
        node = tree.GetChildItem(node);
        start = slash + 1;
    }
}

std::vector<std::string> ChildTexts(const CDocTreeWnd& tree, ui::TreeItem node) {
    std::vector<std::string> texts;
    // Lists only the direct children, in sibling order; a node with no children gives an empty
    // vector.
    for (ui::TreeItem child = tree.GetChildItem(node); child; child = tree.GetNextSiblingItem(child))
        texts.push_back(tree.GetItemText(child));
    return texts;
}

std::string DriverName(const ::testing::TestParamInfo<Driver>& info) {
    return samples::testing::driver_name(info.param);
}

}  // namespace tree_test
