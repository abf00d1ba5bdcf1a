/*
 * Checks fresh_database on both drivers and checks its clean-up. The FreshDatabase suite runs each
 * test once per driver and skips it when no database can be made, showing the reason
 * fresh_database gave. The clean-up tests run the probe program as a child through fork and exec,
 * read its "<dsn> <name>" line, and look at what remains after it exits. The last test points
 * CORVANE_PG_DIR at an empty folder and expects PostgreSQL to be refused with a reason while
 * SQLite still works.
 */
#include "test_databases.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "odbc_session.h"
#include "pg_cluster.h"

namespace samples::testing {
// Test names and messages show the driver by name.
void PrintTo(Driver driver, std::ostream* os) { *os << driver_name(driver); }
}  // namespace samples::testing

namespace {

using samples::docbase::OdbcError;
using samples::docbase::OdbcSession;
using samples::testing::DataSource;
using samples::testing::Driver;

// Every table of the document schema; the schema test expects each one to exist and to hold zero
// rows.
const char* const kTables[] = {
    "tzo_cabinet",         "tzo_menu",           "tzo_cab_menu_xref",   "tzo_doc_cab_xref",
    "tzo_document",        "tzo_type",           "tzo_format",          "tzo_type_group_xref",
    "tzo_user_group_xref", "tzo_docbase_location"};

std::string connect_text(const DataSource& source) {
    return samples::docbase::dsn_connection_text(source.dsn, source.user, source.password);
}

class FreshDatabase : public ::testing::TestWithParam<Driver> {
protected:
    // On failure returns an empty DataSource and keeps the reason in skipped_, which FRESH_OR_SKIP
    // turns into a skip.
    DataSource fresh() {
        std::string why;
        auto source = samples::testing::fresh_database(GetParam(), &why);
        if (!source) {
            skipped_ = why;
            return {};
        }
        return *source;
    }
    std::string skipped_;
};

// Expands to two statements, so it must stand in a block of its own and not as the body of an
// unbraced if. GTEST_SKIP returns from the test body, so nothing after it runs.
#define FRESH_OR_SKIP(var)                            \
    DataSource var = fresh();                         \
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;

TEST_P(FreshDatabase, GivesAnEmptyDatabaseUnderALowerCaseDsn) {
    FRESH_OR_SKIP(source);
    EXPECT_EQ(source.driver, GetParam());
    ASSERT_FALSE(source.dsn.empty());
    // isupper needs an unsigned char value; the cast keeps bytes above 127 from arriving as
    // negative numbers.
    for (char c : source.dsn) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << source.dsn;

    OdbcSession session(connect_text(source));
    // No schema has been made yet, so the table is missing and the query must fail.
    EXPECT_THROW(session.query("SELECT COUNT(*) FROM tzo_cabinet"), OdbcError);
}

TEST_P(FreshDatabase, DatabasesAreIndependent) {
    FRESH_OR_SKIP(first);
    FRESH_OR_SKIP(second);
    EXPECT_NE(first.dsn, second.dsn);
    EXPECT_NE(first.name, second.name);

    // Both stay reachable after the odbc.ini has been rewritten for the second one.
    OdbcSession a(connect_text(first));
    // Opened before any change to the first database, so each session sees only its own database.
    OdbcSession b(connect_text(second));
    a.execute("CREATE TABLE only_here (n INTEGER)");
    a.execute("INSERT INTO only_here VALUES (7)");
    EXPECT_EQ(a.scalar("SELECT n FROM only_here"), "7");
    // The table exists only in the first database, so the second session must fail to find it.
    EXPECT_THROW(b.query("SELECT n FROM only_here"), OdbcError);
}

TEST_P(FreshDatabase, SchemaHasEveryTableAndReadsDatesBackAsText) {
    FRESH_OR_SKIP(source);
    samples::testing::create_document_schema(source);
    OdbcSession session(connect_text(source));
    for (const char* table : kTables)
        EXPECT_EQ(session.scalar(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;

    // The doubled quote is SQL escaping and comes back as one quote; each "\\" in the C++ text
    // stores a single backslash in the path.
    session.execute(
        "INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, "
        "page_count, doc_date, service_date, doc_size, document_location, docbase_location_id, "
        "archive_flag) VALUES (12, 3, 1, '2004-03-15 10:22:33', 'O''Brien referral', 2, "
        "'2004-03-01 00:00:00', NULL, 4096, '2004\\03\\00000012.tif', 1, 0)");
    auto rows = session.query(
        "SELECT add_sysdate, doc_date, service_date, doc_title, document_location FROM "
        "tzo_document WHERE archive_flag = 0 AND doc_id = 12");
    ASSERT_EQ(rows.size(), 1u);
    // The timestamps must come back as exactly the inserted text, so a driver that reformatted
    // them would fail here.
    EXPECT_EQ(rows[0][0], "2004-03-15 10:22:33");
    EXPECT_EQ(rows[0][1], "2004-03-01 00:00:00");
    // The NULL service_date arrives as an empty optional, not as text.
    EXPECT_EQ(rows[0][2], std::nullopt);
    EXPECT_EQ(rows[0][3], "O'Brien referral");
    EXPECT_EQ(rows[0][4], "2004\\03\\00000012.tif");
}

TEST_P(FreshDatabase, ConnectsThroughTheDataSourceAlone) {
    FRESH_OR_SKIP(source);
    // What the controls build: DSN, application name, then the login.
    OdbcSession session("DSN=" + source.dsn + ";APP=Corvane;" +
                        (source.user.empty() ? "" : "UID=" + source.user + ";") +
                        (source.password.empty() ? "" : "PWD=" + source.password + ";"));
    std::string dbms = session.dbms_name();
    // The driver's own DBMS name proves the DSN reached the intended driver.
    EXPECT_EQ(dbms, GetParam() == Driver::SQLite ? "SQLite" : "PostgreSQL");
}

// The name generator makes the instance names SQLite and PostgreSQL, as in
// Drivers/FreshDatabase.DatabasesAreIndependent/SQLite.
INSTANTIATE_TEST_SUITE_P(Drivers, FreshDatabase,
                         ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

// Runs the probe program and returns its output line, or "" when it failed.
std::string run_probe(const char* driver, int* status) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        // In the child, standard output becomes the pipe's write end; both original descriptors
        // are then closed, so only the duplicate stays open.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl(CORVANE_TESTDB_PROBE, CORVANE_TESTDB_PROBE, driver, static_cast<char*>(nullptr));
        // 127 is the usual code for a command that could not be run. _exit also keeps the child
        // from running exit handlers copied from the parent.
        _exit(127);
    }
    // The parent must close its own write end, or read would never see end-of-file after the child
    // exits.
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    // Reaps the child after reading to end-of-file and fills *status, which the tests decode with
    // WIFEXITED and WEXITSTATUS.
    waitpid(pid, status, 0);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(FreshDatabaseCleanUp, SqliteFileIsRemovedWhenTheProcessExits) {
    int status = 0;
    // For SQLite the probe's name is the file path inside its temporary folder.
    std::string line = run_probe("sqlite", &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
    auto blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    std::filesystem::path file = line.substr(blank + 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
    // The probe's own exit handler must have removed the whole folder, not just the file.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path())) << file.parent_path();
}

TEST(FreshDatabaseCleanUp, PostgresDatabaseIsDroppedWhenTheProcessExits) {
    std::string why;
    auto cluster = samples::docbase::find_pg_cluster(&why);
    if (!cluster) GTEST_SKIP() << why;
    int status = 0;
    std::string line = run_probe("postgresql", &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
    // The database name follows the first blank of the probe's line.
    std::string name = line.substr(line.find(' ') + 1);
    // rfind at position 0 returns 0 only when the name starts with the prefix.
    ASSERT_EQ(name.rfind("corvtest_", 0), 0u) << name;

    OdbcSession admin(samples::docbase::pg_connection_text(*cluster, cluster->database));
    // A count of zero means the probe's exit handler dropped the database.
    EXPECT_EQ(admin.scalar("SELECT COUNT(*) FROM pg_database WHERE datname = '" + name + "'"), "0");
}

TEST(FreshDatabaseWithoutServer, PostgresGivesNoDatabaseAndTheReason) {
    // An empty cluster folder: no env file, no socket.
    auto folder = std::filesystem::temp_directory_path() / ("corvane-nopg-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Saved before the change so the variable can be put back for later tests in this process.
    const char* before = std::getenv("CORVANE_PG_DIR");
    std::string saved = before ? before : "";
    setenv("CORVANE_PG_DIR", folder.c_str(), 1);

    std::string why;
    auto source = samples::testing::fresh_database(Driver::PostgreSQL, &why);

    // Restored right after the call, before any expectation is checked.
    if (before) setenv("CORVANE_PG_DIR", saved.c_str(), 1); else unsetenv("CORVANE_PG_DIR");
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(source.has_value());
    // The exact reason text is expected.
    EXPECT_EQ(why, "PostgreSQL not running (scripts/pg-start)");
    // The SQLite side does not depend on the server.
    EXPECT_TRUE(samples::testing::fresh_database(Driver::SQLite).has_value());
}

}  // namespace
