/*
 * Runs CDbConnection against each driver of the fixture's parameter. It checks what an open
 * connection reports, how the connect text is read, and that failures keep the driver's text but
 * not the password. It also checks how a failing statement's text is laid out. Three tests need no
 * database and check the pure helpers for the catalog switch and the failure text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "db_exception.h"
#include "test_support.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::Driver;

// Upper-cases byte by byte, so the data source name can be given in a case other than the
// registered one.
std::string Upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class ConnectionTest : public DatabaseTest {};

TEST_P(ConnectionTest, OpensAndReadsTheDriversNames) {
    EXPECT_TRUE(connection_.IsConnected());
    EXPECT_EQ(connection_.LastError(), "");
    EXPECT_EQ(connection_.DbmsName(), IsPostgreSQL() ? "PostgreSQL" : "SQLite");
    EXPECT_EQ(connection_.DataSourceName(), source_.dsn);
    EXPECT_FALSE(connection_.CatalogSwitchFlag());
    EXPECT_FALSE(connection_.JetFlag());
    EXPECT_TRUE(connection_.CancelCapableFlag());
    // Both time-outs are the connection's own constants, set on open, not the driver's defaults.
    EXPECT_EQ(connection_.Database().LoginTimeout(), CDbConnection::kLoginTimeoutSeconds);
    EXPECT_EQ(connection_.Database().QueryTimeout(), CDbConnection::kQueryTimeoutSeconds);
}

TEST_P(ConnectionTest, DataSourceNameIsFoundInAnyCase) {
    odbctext::ConnectText text =
        odbctext::BuildConnectText(Upper(source_.dsn), source_.user, source_.password, kLetterControlAppName);
    CDbConnection other;
    EXPECT_TRUE(other.OpenConnection(text.text, std::nullopt)) << other.LastError();
}

TEST_P(ConnectionTest, OdbcPrefixIsDroppedOnlyAtTheStart) {
    CDbConnection prefixed;
    EXPECT_TRUE(prefixed.OpenConnection("ODBC;" + connectText_, std::nullopt)) << prefixed.LastError();

    // Elsewhere in the text it is just part of a value.
    std::string inside = connectText_;
    // 27 is the length of the APP pair just found, so the text keeps its shape with ODBC now
    // sitting inside a value.
    inside.replace(inside.find("APP=NIVOR TreeView Control;"), 27, "APP=ODBC;");
    CDbConnection unchanged;
    EXPECT_TRUE(unchanged.OpenConnection(inside, std::nullopt)) << unchanged.LastError();
}

TEST_P(ConnectionTest, FailureKeepsTheDriversTextAndNoPassword) {
    CDbConnection missing;
    // This source name does not exist. The driver's own message must reach LastError, while the
    // PWD value must not.
    EXPECT_FALSE(missing.OpenConnection("DSN=no_such_source_h4;APP=Corvane;UID=ann;PWD=s3cret;", std::nullopt));
    EXPECT_FALSE(missing.IsConnected());
    EXPECT_NE(missing.LastError().find("Data source name not found"), std::string::npos) << missing.LastError();
    EXPECT_EQ(missing.LastError().find("s3cret"), std::string::npos);

    // SQLite has no login, so a wrong password can only be tried against PostgreSQL.
    if (IsPostgreSQL()) {
        odbctext::ConnectText wrong =
            odbctext::BuildConnectText(source_.dsn, source_.user, "Wrong9Password", kTreeControlAppName);
        CDbConnection refused;
        EXPECT_FALSE(refused.OpenConnection(wrong.text, std::nullopt));
        EXPECT_NE(refused.LastError(), "");
        EXPECT_EQ(refused.LastError().find("Wrong9Password"), std::string::npos) << refused.LastError();
    }
}

// Neither driver switches catalogs, so UseCatalog gives false, for an empty name too, and the
// connection stays usable. A new recordset still takes the connection's batch size as its rowset
// size.
TEST_P(ConnectionTest, UseCatalogFailsQuietlyWhereThereIsNoUse) {
    EXPECT_FALSE(connection_.UseCatalog("docs"));
    EXPECT_FALSE(connection_.UseCatalog(""));
    auto rs = connection_.NewRecordset();
    ASSERT_TRUE(rs->OpenSql("SELECT 1"));
    EXPECT_EQ(rs->GetFieldText(0), "1") << "the connection still works";
    EXPECT_EQ(rs->RowsetSize(), CDbConnection::kNextBatchSize);
}

TEST_P(ConnectionTest, AFailureTextKeepsTheMessageApartFromTheState) {
    auto rs = connection_.NewRecordset();
    try {
        rs->OpenSql("SELECT x FROM no_such_table_h4");
        ADD_FAILURE() << "ran";
    } catch (const CDbException& e) {
        const std::string text = e.FailureText();
        // The driver's message, a line break, then its state records.
        const std::size_t state = text.find("State:");
        ASSERT_NE(state, std::string::npos) << text;
        // Greater than 1, so at least one character of message comes before the line break at
        // state - 1.
        ASSERT_GT(state, 1u) << text;
        EXPECT_EQ(text.substr(0, state - 1), e.ErrorMessage());
        EXPECT_EQ(text[state - 1], '\n') << text;
        EXPECT_NE(text.find("no_such_table_h4"), std::string::npos) << text;
    }
}

// Each TEST_P above runs once per driver, and the instance is named by DriverName.
INSTANTIATE_TEST_SUITE_P(Drivers, ConnectionTest, dbtest::kBothDrivers, dbtest::DriverName);

// The match is on the whole name and ignores case. A known name with text appended does not
// switch, and neither does the empty name.
TEST(CatalogSwitch, NamesTheFourServersInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"Microsoft SQL Server", true}, {"mIcRoSoFt sql SERVER", true}, {"SQL Server", true},
        {"Sybase SQL Anywhere", true},  {"ADAPTIVE SERVER ANYWHERE", true}, {"Oracle", false},
        {"PostgreSQL", false},          {"SQL Server 2019", false},     {"", false}};
    for (const auto& [name, switches] : cases) EXPECT_EQ(IsCatalogSwitchDbms(name), switches) << name;
}

// The catalog is wrapped in the driver's quote character, with that character doubled inside, so a
// name holding a quote and a semicolon stays one identifier. A blank quote character falls back to
// a double quote. An empty catalog gives just "use ".
TEST(CatalogSwitch, CatalogIsAQuotedIdentifier) {
    EXPECT_EQ(UseCatalogStatement("docs", "\""), "use \"docs\"");
    EXPECT_EQ(UseCatalogStatement("a\"b; drop table x", "\""), "use \"a\"\"b; drop table x\"");
    EXPECT_EQ(UseCatalogStatement("x]y", "]"), "use ]x]]y]");
    EXPECT_EQ(UseCatalogStatement("docs", " "), "use \"docs\"") << "a driver without quotes";
    EXPECT_EQ(UseCatalogStatement("", "\""), "use ");
}

// With only one of message and states, FailureText is that part alone; with neither, it is a fixed
// text.
TEST(DbException, FailureTextHoldsWhatThereIs) {
    EXPECT_EQ(CDbException(-1, "", "State:HY000").FailureText(), "State:HY000");
    EXPECT_EQ(CDbException(-1, "no table", "").FailureText(), "no table");
    EXPECT_EQ(CDbException(-1, "", "").FailureText(), "Errors occurred.");
}

}  // namespace
