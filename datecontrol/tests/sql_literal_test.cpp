// The SQL date literals: the text over mode, which date, no date, time of day and extreme
// dates, and what the range literal selects on PostgreSQL.
#include <algorithm>

#include "control_fixture.h"
#include "odbc_session.h"
#include "sql_date_literal.h"
#include "test_databases.h"

using automation::Variant;

namespace {

struct SqlCase {
    const char* label;
    int controlType;
    double start, end;
    const char* startLiteral;  // GetSQLDate(dtcStartDate)
    const char* endLiteral;    // GetSQLDate(dtcEndDate)
    const char* range;         // GetSQLDateRange
};

void PrintTo(const SqlCase& c, std::ostream* os) { *os << c.label; }

class SqlLiterals : public ControlFixture, public ::testing::WithParamInterface<SqlCase> {};

TEST_P(SqlLiterals, GetSQLDateAndRange) {
    const SqlCase& c = GetParam();
    m_site.userMode = false;
    Ctl().put("ControlType", Variant(c.controlType));
    Ctl().put("StartDate", c.start == 0 ? Variant("") : Variant(automation::Date{c.start}));
    Ctl().put("EndDate", c.end == 0 ? Variant("") : Variant(automation::Date{c.end}));
    EXPECT_EQ(Ctl().call("GetSQLDate", {Variant(int16_t{0})}).to_string(), c.startLiteral);
    EXPECT_EQ(Ctl().call("GetSQLDate", {Variant(int16_t{1})}).to_string(), c.endLiteral);
    EXPECT_EQ(Ctl().call("GetSQLDateRange").to_string(), c.range);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlLiterals,
    ::testing::Values(
        SqlCase{"single", 1, DateOf(2026, 3, 7), DateOf(2026, 3, 9), "'3/7/2026'", "", ""},
        SqlCase{"range", 2, DateOf(2026, 3, 7), DateOf(2026, 12, 25), "'3/7/2026'", "'12/25/2026'",
                "BETWEEN '3/7/2026' AND '12/25/2026'"},
        SqlCase{"range_no_start", 2, 0, DateOf(2026, 12, 25), "", "'12/25/2026'", ""},
        SqlCase{"range_no_end", 2, DateOf(2026, 3, 7), 0, "'3/7/2026'", "", ""},
        SqlCase{"single_no_date", 1, 0, 0, "", "", ""},
        SqlCase{"time_of_day_left_out", 2, DateOf(2026, 3, 7, 23, 59, 59), DateOf(2026, 3, 8, 0, 0, 1), "'3/7/2026'",
                "'3/8/2026'", "BETWEEN '3/7/2026' AND '3/8/2026'"},
        SqlCase{"before_day_0", 2, -1.75, 1.25, "'12/29/1899'", "'12/31/1899'", "BETWEEN '12/29/1899' AND '12/31/1899'"},
        SqlCase{"extremes", 2, DateOf(100, 1, 1), DateOf(9999, 12, 31, 23, 59, 59), "'1/1/100'", "'12/31/9999'",
                "BETWEEN '1/1/100' AND '12/31/9999'"},
        SqlCase{"other_control_type", 7, DateOf(2026, 3, 7), DateOf(2026, 3, 8), "'3/7/2026'", "", ""}));

TEST(SqlLiteralText, WhichDateTakesTheLow16Bits) {
    const double start = DateOf(2026, 1, 2), end = DateOf(2026, 2, 3);
    EXPECT_EQ(SqlDateFor(2, 0x10000, start, end), "'1/2/2026'");  // low 16 bits 0
    EXPECT_EQ(SqlDateFor(2, -1, start, end), "'2/3/2026'");
    EXPECT_EQ(SqlDateFor(2, 5, start, end), "'2/3/2026'");
}

// Rows of timestamps around a range of whole days, and which of them the range literal
// selects when the column is cast to a date.
TEST(SqlLiteralOnPostgreSQL, CastBetweenSelectsTheWholeDays) {
    std::string whyNot;
    const auto source = samples::testing::fresh_database(samples::testing::Driver::PostgreSQL, &whyNot);
    if (!source) GTEST_SKIP() << whyNot;
    samples::docbase::OdbcSession db(
        samples::docbase::dsn_connection_text(source->dsn, source->user, source->password));
    db.execute("CREATE TABLE visits (id INTEGER, seen TIMESTAMP)");
    db.execute(
        "INSERT INTO visits VALUES (1, '2026-02-28 23:59:59'), (2, '2026-03-01 00:00:00'),"
        " (3, '2026-03-07 15:00:00'), (4, '2026-03-10 15:30:00'), (5, '2026-03-10 23:59:59'),"
        " (6, '2026-03-11 00:00:00'), (7, '2025-03-05 12:00:00')");
    // What the host builds from the control: the range of 1 to 10 March 2026.
    const std::string range = SqlDateRange(2, DateOf(2026, 3, 1, 9, 30), DateOf(2026, 3, 10, 8));
    ASSERT_EQ(range, "BETWEEN '3/1/2026' AND '3/10/2026'");
    const auto ids = [&db](const std::string& where) {
        std::vector<std::string> found;
        for (const auto& row : db.query("SELECT id FROM visits WHERE " + where + " ORDER BY id"))
            found.push_back(row[0].value_or("NULL"));
        return found;
    };
    EXPECT_EQ(ids("CAST(seen AS DATE) " + range), (std::vector<std::string>{"2", "3", "4", "5"}));
    // On the timestamp itself the end literal is midnight at the start of the end day.
    EXPECT_EQ(ids("seen " + range), (std::vector<std::string>{"2", "3"}));
    // The single-date literal compares the same way.
    EXPECT_EQ(ids("CAST(seen AS DATE) = " + SqlDateLiteral(DateOf(2026, 3, 10, 12))),
              (std::vector<std::string>{"4", "5"}));
}

// On SQLite the same texts compare as text: the range selects no day by its date.
TEST(SqlLiteralOnSQLite, TextTimestampsAreNotComparedAsDates) {
    std::string whyNot;
    const auto source = samples::testing::fresh_database(samples::testing::Driver::SQLite, &whyNot);
    ASSERT_TRUE(source) << whyNot;
    samples::docbase::OdbcSession db(
        samples::docbase::dsn_connection_text(source->dsn, source->user, source->password));
    db.execute("CREATE TABLE visits (id INTEGER, seen TIMESTAMP)");
    db.execute("INSERT INTO visits VALUES (1, '2026-03-05 12:00:00'), (2, '3/1/2026 08:00'), (3, '3/5/2026')");
    const std::string range = SqlDateRange(2, DateOf(2026, 3, 1), DateOf(2026, 3, 10));
    const auto ids = [&db](const std::string& where) {
        std::vector<std::string> found;
        for (const auto& row : db.query("SELECT id FROM visits WHERE " + where + " ORDER BY id"))
            found.push_back(row[0].value_or("NULL"));
        return found;
    };
    // Only a text that sorts between the two texts: 3/5 sorts after 3/10, 2026-03-05 before both.
    EXPECT_EQ(ids("seen " + range), (std::vector<std::string>{"2"}));
    EXPECT_EQ(ids("CAST(seen AS DATE) " + range), (std::vector<std::string>{}));
}

}  // namespace
