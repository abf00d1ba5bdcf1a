// The data-access objects on real databases: the embedded SQLite driver and the PostgreSQL
// server of scripts/pg-start (skipped when it does not run).
#include <gtest/gtest.h>

#include <string>

#include "ado/connection.h"
#include "ado/connection_string.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "automation/error.h"
#include "odbc_session.h"
#include "test_databases.h"

namespace {

using samples::testing::DataSource;
using samples::testing::Driver;

// Expected properties for one connection text; an empty string means the keyword is absent or its
// value is empty.
struct ParseCase {
    const char* text;
    const char* data_source;
    const char* file_dsn;
    const char* user;
    const char* password;
};

TEST(AdoConnectionString, KeywordsQuotesAndCase) {
    // The cases cover keywords in any case and with spaces, and double-quoted values with doubled
    // quotes. They also cover a semicolon and a DSN keyword inside a quoted password, and single
    // quotes with '' as the escape.
    const ParseCase cases[] = {
        {"Provider=MSDASQL.1;Persist Security Info=False;Data Source=docs;User ID=ann;Password=pw", "docs", "", "ann", "pw"},
        {"provider=x;FILEDSN=/etc/Main.DSN;user id=;password=", "", "/etc/Main.DSN", "", ""},
        {"Data Source=\"a;b\";User ID=\"say \"\"hi\"\"\";Password=\" p;DSN=evil \"", "a;b", "", "say \"hi\"", " p;DSN=evil "},
        {" DATA SOURCE = docs ; PASSWORD='it''s' ;", "docs", "", "", "it's"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ado::ConnectionProperties p = ado::ParseConnectionString(c.text);
        EXPECT_EQ(p.data_source, c.data_source);
        EXPECT_EQ(p.file_dsn, c.file_dsn);
        EXPECT_EQ(p.user_id, c.user);
        EXPECT_EQ(p.password, c.password);
    }
}

TEST(AdoConnectionString, BrokenTextIsRefusedWithoutEchoingThePassword) {
    // Each text is broken in its own way: an unclosed quote, a part without '=', and text after a
    // closing quote. The error must not repeat the password.
    for (const char* text : {"Data Source=docs;Password=\"secret", "Data Source=docs;junk;Password=secret",
                             "Password=\"secret\"x;Data Source=docs"}) {
        SCOPED_TRACE(text);
        try {
            ado::ParseConnectionString(text);
            ADD_FAILURE() << "accepted";
        } catch (const ado::Error& e) {
            EXPECT_TRUE(e.is(ado::ErrorNumber::BadConnectionString));
            EXPECT_EQ(e.description().find("secret"), std::string::npos) << e.description();
        }
    }
}

class AdoOnDatabase : public ::testing::TestWithParam<Driver> {
protected:
    // Each test gets a fresh database, or is skipped with the reason fresh_database gives. The
    // database holds a person table of two rows: Ann with a NULL note, and Bob.
    void SetUp() override {
        std::string why;
        auto source = samples::testing::fresh_database(GetParam(), &why);
        if (!source) GTEST_SKIP() << why;
        source_ = *source;
        samples::docbase::OdbcSession session(samples::docbase::dsn_connection_text(source_.dsn, source_.user, source_.password));
        // note is wide enough for the 15001-character value of LongValuesComeWhole.
        session.execute("CREATE TABLE person (id INTEGER, name VARCHAR(20), note VARCHAR(20000), weight FLOAT)");
        session.execute("INSERT INTO person VALUES (7, 'Ann', NULL, 61.5)");
        session.execute("INSERT INTO person VALUES (8, 'Bob', 'second', 80)");
    }

    // password_part is placed unquoted, so a test can pass text that tries to add keywords of its
    // own.
    std::string ConnectionString(const std::string& password_part) const {
        return "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + source_.dsn +
               ";User ID=" + source_.user + ";Password=" + password_part;
    }

    DataSource source_;
};

TEST_P(AdoOnDatabase, FirstRowFieldsAsVariants) {
    ado::Connection connection;
    connection.set_connection_string(ConnectionString(source_.password));
    connection.open("", "", "", -1);
    ado::Recordset rs;
    rs.set_active_connection(connection);
    rs.open("SELECT id, name, note, weight FROM person ORDER BY id", ado::CursorType::Static, ado::LockType::Optimistic);
    ASSERT_FALSE(rs.eof());
    const ado::Fields& f = rs.fields();
    ASSERT_EQ(f.count(), 4);
    EXPECT_EQ(f.item(0).name(), "id");
    // id is INTEGER, so Typed gives an int32_t Variant, which must match both in type and in
    // value.
    EXPECT_EQ(f.item(0).value(), automation::Variant(int32_t{7}));
    EXPECT_EQ(f.item(1).value().to_string(), "Ann");
    // A NULL note is a Null Variant, and to_string refuses it with an automation Error.
    EXPECT_TRUE(f.item(2).value().is_null());
    EXPECT_THROW(f.item(2).value().to_string(), automation::Error);
    // weight is FLOAT and is read back as the double 61.5.
    EXPECT_EQ(f.item(3).value().to_string(), "61.5");
    // Ordinals run from 0 to 3, so 4 is out of range.
    EXPECT_THROW(f.item(4), ado::Error);
    rs.move_next();
    EXPECT_EQ(rs.fields().item(2).value().to_string(), "second");
    // The second move_next passes the last row, so eof is true.
    rs.move_next();
    EXPECT_TRUE(rs.eof());
    rs.close();
    // After close every accessor throws NotOpen.
    EXPECT_THROW(rs.eof(), ado::Error);
}

TEST_P(AdoOnDatabase, LongValuesComeWhole) {
    // 15001 characters take four parts of ReadField's 4096-byte buffer, so the value has to be
    // joined across SQLGetData calls.
    const std::string note(15000, 'x');
    samples::docbase::OdbcSession(samples::docbase::dsn_connection_text(source_.dsn, source_.user, source_.password))
        .execute("UPDATE person SET note = '" + note + "y' WHERE id = 8");
    ado::Connection connection;
    connection.open(ConnectionString(source_.password));
    ado::Recordset rs;
    rs.set_active_connection(connection);
    rs.open("SELECT note FROM person WHERE id = 8");
    EXPECT_EQ(rs.fields().item(0).value().to_string(), note + "y");
}

TEST_P(AdoOnDatabase, EmptyResultIsAtEof) {
    ado::Connection connection;
    connection.open(ConnectionString(source_.password));
    ado::Recordset rs;
    rs.set_active_connection(connection);
    // No row has id 0.
    rs.open("SELECT name FROM person WHERE id = 0");
    EXPECT_TRUE(rs.eof());
    // The one column still has its Field at eof.
    EXPECT_EQ(rs.fields().count(), 1);
    // move_next at eof throws NoCurrentRecord.
    EXPECT_THROW(rs.move_next(), ado::Error);
}

TEST_P(AdoOnDatabase, FailuresCarryTheDriversDescription) {
    ado::Connection connection;
    connection.open(ConnectionString(source_.password));
    ado::Recordset rs;
    rs.set_active_connection(connection);
    try {
        rs.open("SELECT nosuchcolumn FROM person");
        ADD_FAILURE() << "ran";
    } catch (const ado::Error& e) {
        EXPECT_TRUE(e.is(ado::ErrorNumber::ProviderError));
        // The driver's diagnostic text names the unknown column.
        EXPECT_NE(e.description().find("nosuchcolumn"), std::string::npos) << e.description();
    }
    // The failed open leaves the recordset closed.
    EXPECT_FALSE(rs.is_open());

    ado::Connection nowhere;
    // A data source that does not exist must fail with a description that is not empty.
    nowhere.set_connection_string("Data Source=corvane_no_such_dsn;User ID=;Password=");
    try {
        nowhere.open();
        ADD_FAILURE() << "opened";
    } catch (const ado::Error& e) {
        EXPECT_FALSE(e.description().empty());
    }
    EXPECT_FALSE(nowhere.is_open());
}

// A statement held up in the server (here by a lock another session keeps) ends at the
// command time-out with the server's reason, instead of holding the caller for good.
TEST_P(AdoOnDatabase, AStatementHeldUpEndsAtTheCommandTimeout) {
    if (GetParam() != Driver::PostgreSQL) GTEST_SKIP() << "the embedded driver has no other session to wait for";
    samples::docbase::OdbcSession holder(
        samples::docbase::dsn_connection_text(source_.dsn, source_.user, source_.password));
    // The holder keeps an exclusive lock inside an open transaction, so the SELECT below has to
    // wait for it.
    holder.begin();
    holder.execute("LOCK TABLE person IN ACCESS EXCLUSIVE MODE");
    ado::Connection connection;
    connection.open(ConnectionString(source_.password));
    // One second, which open hands to the driver as SQL_ATTR_QUERY_TIMEOUT.
    connection.set_command_timeout(1);
    ado::Recordset rs;
    rs.set_active_connection(connection);
    // The server's own answer to its time-out, not a wait given up.
    try {
        rs.open("SELECT name FROM person");
        ADD_FAILURE() << "ran";
    } catch (const ado::Error& e) {
        EXPECT_TRUE(e.is(ado::ErrorNumber::ProviderError));
        EXPECT_NE(e.description().find("statement timeout"), std::string::npos) << e.description();
    }
    EXPECT_FALSE(rs.is_open());
    // Rolling back frees the lock, so the same recordset can open again.
    holder.rollback();
    rs.open("SELECT name FROM person");  // the connection is still good
    EXPECT_EQ(rs.fields().item(0).value().to_string(), "Ann");
}

// A password is handed to the driver manager as it is: whatever it holds names no other
// database or driver.
TEST_P(AdoOnDatabase, PasswordCannotAddKeywords) {
    ado::Connection connection;
    try {
        // The quoted password holds a semicolon and DSN and DATABASE keywords. Read as keywords,
        // they would lead the connection to another database.
        connection.open(ConnectionString("\"x;DSN=corvane_no_such_dsn;DATABASE=/tmp/corvane-ado-evil\""));
    } catch (const ado::Error& e) {
        // A server that checks passwords refuses this one; the embedded driver checks none.
        EXPECT_EQ(GetParam(), Driver::PostgreSQL) << e.description();
        return;
    }
    ado::Recordset rs;
    rs.set_active_connection(connection);
    rs.open("SELECT COUNT(*) FROM person");
    // Two rows show that the query reached the test database and not another one.
    EXPECT_EQ(rs.fields().item(0).value().to_string(), "2");
}

// Each test runs once per driver and is named by driver_name.
INSTANTIATE_TEST_SUITE_P(Drivers, AdoOnDatabase, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

}  // namespace
