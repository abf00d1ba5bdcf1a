/*
 * Runs the recordset against SQLite and PostgreSQL: each test gets a fresh database and an open
 * connection from DatabaseTest, fills a table through Execute and reads it back through
 * CRecordsetEx, comparing the text each field gives. FieldTextTest checks how every column kind
 * becomes text, and what happens past the last row, on a bad column index, on a statement without
 * columns and on a failing statement, and what RunQuery returns. RowsetTest checks that rowset
 * size, long values, NULLs and the way calls are made leave the rows read unchanged.
 * ColumnTextLength is checked without a database.
 */
#include <gtest/gtest.h>

#include "db_exception.h"
#include "recordset_ex.h"
#include "run_query.h"
#include "test_support.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::Driver;

// 100 KB of text with two-byte characters scattered through it, so reads in parts must not
// cut or drop anything.
std::string LongText() {
    // Each step adds 1 or 3 bytes, so the loop stops at the first size of at least 100 KB and may
    // pass it by up to two bytes; the two-byte character comes first, at i = 0, and then every
    // 997th step.
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i) {
        if (i % 997 == 0) text += "\xC3\xA9";  // é
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

const char kUtf8[] = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\xF0\x9F\x98\x80";  // Grüße €😀

class FieldTextTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // GTEST_SKIP and ASSERT in the base SetUp only return from it, so the table is not created
        // when the database is missing or the connection failed.
        if (IsSkipped() || HasFatalFailure()) return;
        const char* blob = IsPostgreSQL() ? "BYTEA" : "BLOB";
        Execute(std::string("CREATE TABLE field_kinds (id INTEGER, t VARCHAR(50), longt TEXT, num NUMERIC(12,2), "
                            "big BIGINT, f DOUBLE PRECISION, b ") + blob + ", nul VARCHAR(10))");
        // Both forms give the two bytes 01 AB, read back as "0x01AB"; the empty form gives a
        // zero-length binary value rather than NULL, which row 2 checks.
        const std::string binary = IsPostgreSQL() ? "decode('01ab', 'hex')" : "x'01AB'";
        const std::string empty = IsPostgreSQL() ? "decode('', 'hex')" : "x''";
        // Row 1 holds the largest BIGINT and row 2 the smallest, with empty text and binary, so
        // both ends of the types are read.
        Execute("INSERT INTO field_kinds VALUES (1, '" + std::string(kUtf8) + "', '" + LongText() +
                "', 12345.67, 9223372036854775807, 1.5, " + binary + ", NULL)");
        Execute("INSERT INTO field_kinds VALUES (2, '', '', -0.5, -9223372036854775808, 0.1, " + empty +
                ", NULL)");
    }

    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // after a failed open the test goes on with the recordset it got.
    std::unique_ptr<CRecordsetEx> Select(const std::string& sql) {
        auto recordset = connection_.NewRecordset();
        EXPECT_TRUE(recordset->OpenSql(sql));
        return recordset;
    }
};

TEST_P(FieldTextTest, ReadsEveryKindOfFieldWhole) {
    auto rs = Select("SELECT t, longt, num, big, f, b, nul, id FROM field_kinds ORDER BY id");
    ASSERT_EQ(rs->ColumnCount(), 8);
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->GetFieldText(0), kUtf8);
    const std::string longText = rs->GetFieldText(1);
    EXPECT_EQ(longText.size(), LongText().size());
    // Compared with == so that a mismatch does not print 100 KB of text twice.
    EXPECT_TRUE(longText == LongText()) << "the long text differs";
    // The texts hold the exact stored values: NUMERIC keeps both decimals and the BIGINT maximum
    // keeps all 19 digits.
    EXPECT_EQ(rs->GetFieldText(2), "12345.67");
    EXPECT_EQ(rs->GetFieldText(3), "9223372036854775807");
    EXPECT_EQ(rs->GetFieldText(4), "1.5");
    EXPECT_EQ(rs->GetFieldText(5), "0x01AB");
    // The out-parameter starts non-empty to show that a NULL field clears it instead of leaving it
    // as it was.
    std::string text = "previous";
    rs->GetFieldText(6, text);
    EXPECT_EQ(text, "") << "NULL";
    EXPECT_EQ(rs->GetFieldText(7), "1");

    rs->MoveNext();
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->GetFieldText(0), "");
    EXPECT_EQ(rs->GetFieldText(1), "");
    EXPECT_EQ(rs->GetFieldText(3), "-9223372036854775808");
    EXPECT_EQ(rs->GetFieldText(4), "0.1");
    EXPECT_EQ(rs->GetFieldText(5), "") << "an empty binary field has no 0x";

    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    // A second MoveNext past the end must keep the recordset at EOF rather than fail.
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
}

TEST_P(FieldTextTest, ColumnOutsideTheResultIsFieldNotFound) {
    auto rs = Select("SELECT id, t FROM field_kinds ORDER BY id");
    // -1, one past the last column (2) and an index far past it must all throw kFieldNotFound.
    for (short index : {short(-1), short(2), short(300)}) {
        try {
            rs->GetFieldText(index);
            ADD_FAILURE() << "index " << index << " was read";
        } catch (const CDbException& error) {
            EXPECT_EQ(error.RetCode(), CDbException::kFieldNotFound) << "index " << index;
            EXPECT_NE(error.FailureText().find("Field not found"), std::string::npos);
        }
    }
    // Column 1 is t, so the first row still gives kUtf8 after the failed reads.
    EXPECT_EQ(rs->GetFieldText(1), kUtf8) << "the row is still readable";
}

TEST_P(FieldTextTest, StatementWithoutColumnsLeavesTheTextAlone) {
    // An UPDATE that matches no row goes through OpenSql: the recordset is open, has no columns
    // and is at EOF, and reading index 0 leaves the given string as it was instead of throwing.
    auto rs = Select("UPDATE field_kinds SET nul = 'x' WHERE id = 99");
    EXPECT_TRUE(rs->IsOpen());
    EXPECT_EQ(rs->ColumnCount(), 0);
    EXPECT_TRUE(rs->IsEOF());
    std::string text = "kept";
    rs->GetFieldText(0, text);
    EXPECT_EQ(text, "kept");
}

// An empty result still reports its columns and is at BOF and EOF at once.
TEST_P(FieldTextTest, EmptyResultIsBeforeFirstAndAfterLast) {
    auto rs = Select("SELECT id FROM field_kinds WHERE id = 99");
    EXPECT_EQ(rs->ColumnCount(), 1);
    EXPECT_EQ(rs->Columns()[0].name, "id");
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_TRUE(rs->IsBOF());
}

TEST_P(FieldTextTest, FailingStatementThrowsTheDriversTextAndClosesTheRecordset) {
    auto rs = connection_.NewRecordset();
    try {
        // OpenSql throws here rather than returning false; the exception carries the driver's
        // message and its state text, and the recordset ends closed but can open again.
        rs->OpenSql("SELECT no_such_column FROM field_kinds");
        ADD_FAILURE() << "the statement ran";
    } catch (const CDbException& error) {
        EXPECT_NE(error.ErrorMessage(), "");
        EXPECT_NE(error.StateNativeOrigin().find("State:"), std::string::npos);
    }
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_TRUE(rs->OpenSql("SELECT id FROM field_kinds")) << "the recordset can be used again";
}

TEST_P(FieldTextTest, RunQueryGivesRecordsetsOnlyForResultsWithColumns) {
    CDbConnection queries;  // opened on first use
    int failures = 0;
    // The failing SELECT below throws instead of calling onFailure, so only the connection that
    // cannot open counts.
    auto onFailure = [&] { ++failures; };
    auto rows = RunQuery(queries, connectText_, "", "SELECT id FROM field_kinds ORDER BY id", onFailure);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(queries.IsConnected());
    EXPECT_EQ(rows->GetFieldText(0), "1");
    // An UPDATE has no columns, so no recordset comes back.
    EXPECT_EQ(RunQuery(queries, connectText_, "", "UPDATE field_kinds SET nul = NULL WHERE id = 99", onFailure),
              nullptr);
    EXPECT_THROW(RunQuery(queries, connectText_, "", "SELECT FROM WHERE", onFailure), CDbException);
    EXPECT_EQ(failures, 0);

    CDbConnection nowhere;
    // A data source that does not exist: RunQuery returns null and calls onFailure once instead of
    // throwing.
    EXPECT_EQ(RunQuery(nowhere, "DSN=no_such_source_h4;", "", "SELECT 1", onFailure), nullptr);
    EXPECT_EQ(failures, 1);
}

// Rows are fetched ten at a time into column buffers where the driver allows, and a recordset
// whose calls run on the connection's thread reads them ahead in blocks (a small first one, then
// up to 1,024 rows or a megabyte): a value longer than its buffer, a NULL and bytes anywhere in
// a rowset, and rows across rowset and block boundaries must read as they are stored, in order.
class RowsetTest : public DatabaseTest {};

TEST_P(RowsetTest, FieldsLongerThanTheirBufferNullsAndBytesReadWholeInEveryRowOfARowset) {
    const char* blob = IsPostgreSQL() ? "BYTEA" : "BLOB";
    // SQLite keeps a text longer than the declared length; PostgreSQL gets TEXT for it.
    const char* shortText = IsPostgreSQL() ? "TEXT" : "VARCHAR(8)";
    Execute(std::string("CREATE TABLE rowset_rows (n INTEGER, t ") + shortText + ", b " + blob + ", c VARCHAR(12))");
    // Past a first block, a full block of rows and a block's bytes (the long texts).
    constexpr int kRows = 1400;
    std::vector<std::string> texts;
    std::string insert;
    for (int n = 0; n < kRows; ++n) {
        // Rows 3, 10, 17 ...: a text past every first read; 5, 15, 25 ...: NULL.
        std::string text = n % 7 == 3 ? std::string(5000 + n, static_cast<char>('a' + n % 26)) + "|end"
                                      : "row " + std::to_string(n);
        // Where both rules meet, as at n = 45 (45 % 7 == 3, 45 % 10 == 5), the row is NULL and its
        // long text is expected as "".
        const bool null = n % 10 == 5;
        texts.push_back(null ? "" : text);
        // Rows 1, 5, 9 … get three bytes; the rest get a NULL blob, which reads as "".
        const std::string bytes = n % 4 == 1 ? (IsPostgreSQL() ? "decode('00ff10', 'hex')" : "x'00FF10'") : "NULL";
        insert += std::string(insert.empty() ? "INSERT INTO rowset_rows VALUES " : ", ") + "(" + std::to_string(n) +
                  ", " + (null ? "NULL" : "'" + text + "'") + ", " + bytes + ", 'c" + std::to_string(n) + "')";
        // Rows are sent 100 per INSERT; with 1400 rows the last batch (1300 to 1399) goes when n
        // is 1399 under either test.
        if (n % 100 == 99 || n + 1 == kRows) {
            Execute(insert);
            insert.clear();
        }
    }
    auto rs = connection_.NewRecordset();
    ASSERT_TRUE(rs->OpenSql("SELECT n, t, b, c FROM rowset_rows ORDER BY n"));
    int n = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++n) {
        // Stops the loop if more rows come back than were inserted, before texts is indexed past
        // its end.
        ASSERT_LT(n, kRows);
        EXPECT_EQ(rs->GetFieldText(0), std::to_string(n));
        const std::string text = rs->GetFieldText(1);
        EXPECT_EQ(text.size(), texts[static_cast<std::size_t>(n)].size()) << "row " << n;
        EXPECT_TRUE(text == texts[static_cast<std::size_t>(n)]) << "row " << n;
        // A blob reads as "0x" and upper-case hex; a NULL one as "".
        EXPECT_EQ(rs->GetFieldText(2), n % 4 == 1 ? "0x00FF10" : "") << "row " << n;
        EXPECT_EQ(rs->GetFieldText(3), "c" + std::to_string(n)) << "row " << n;
    }
    EXPECT_EQ(n, kRows);
    // Once rows have been read the recordset is no longer at BOF.
    EXPECT_FALSE(rs->IsBOF());
}

TEST_P(RowsetTest, EveryRowsetSizeAndWayOfCallingReadsTheSameRows) {
    // 2300 rows reach past two blocks of 1,024, and with a rowset of 7 end on a part rowset (2300
    // = 7 × 328 + 4).
    constexpr int kRows = 2300;
    Execute("CREATE TABLE rowset_rows (n INTEGER, t VARCHAR(20))");
    std::string insert;
    for (int n = 0; n < kRows; ++n) {
        insert += std::string(insert.empty() ? "INSERT INTO rowset_rows VALUES " : ", ") + "(" + std::to_string(n) +
                  ", 't" + std::to_string(n) + "')";
        // 2300 is a multiple of 100, so every row is sent by this check.
        if (n % 100 == 99) {
            Execute(insert);
            insert.clear();
        }
    }
    std::string expected;
    for (int n = 0; n < kRows; ++n) expected += std::to_string(n) + "=t" + std::to_string(n) + ";";
    for (const bool direct : {false, true}) {
        for (int rowset : {1, 10, 7}) {
            SCOPED_TRACE(std::string(direct ? "calls made directly" : "calls on the connection's thread") +
                         ", rowset size " + std::to_string(rowset));
            // Rowset size and call mode are set before OpenSql, on a recordset built on the
            // connection's database.
            CRecordsetEx rs(&connection_.Database());
            if (direct) rs.SetDirectCalls(nullptr);
            rs.SetRowsetSize(rowset);
            ASSERT_TRUE(rs.OpenSql("SELECT n, t FROM rowset_rows ORDER BY n"));
            std::string read;
            for (; !rs.IsEOF(); rs.MoveNext()) read += rs.GetFieldText(0) + "=" + rs.GetFieldText(1) + ";";
            EXPECT_EQ(read, expected);
        }
    }
    // A recordset let go while its next block is read: the connection's next statement runs
    // after that reading, and reads its own rows.
    {
        auto early = connection_.NewRecordset();
        ASSERT_TRUE(early->OpenSql("SELECT n, t FROM rowset_rows ORDER BY n"));
        EXPECT_EQ(early->GetFieldText(1), "t0");
    }
    auto next = connection_.NewRecordset();
    ASSERT_TRUE(next->OpenSql("SELECT count(*) FROM rowset_rows"));
    // count(*) gives 2300 only when this statement reads its own row, not what is left of the
    // earlier recordset's block.
    EXPECT_EQ(next->GetFieldText(0), std::to_string(kRows));
}

// Each suite runs once per driver, named by DriverName.
INSTANTIATE_TEST_SUITE_P(Drivers, RowsetTest, dbtest::kBothDrivers, dbtest::DriverName);

INSTANTIATE_TEST_SUITE_P(Drivers, FieldTextTest, dbtest::kBothDrivers, dbtest::DriverName);

TEST(ColumnTextLength, LeavesRoomForSignPointAndTerminator) {
    struct Case { SQLSMALLINT type; SQLULEN precision; int length; };
    // Numeric and decimal take precision + 3 (sign, point, terminator), other sized types
    // precision + 1, and long types 1: NUMERIC 10 gives 13, VARCHAR 50 gives 51.
    const Case cases[] = {{SQL_NUMERIC, 10, 13}, {SQL_DECIMAL, 5, 8},          {SQL_VARCHAR, 50, 51},
                          {SQL_INTEGER, 10, 11}, {SQL_LONGVARCHAR, 8190, 1},   {SQL_LONGVARBINARY, 100, 1},
                          {SQL_WLONGVARCHAR, 5, 1}, {SQL_BINARY, 16, 17}};
    for (const auto& c : cases) {
        EXPECT_EQ(CRecordsetEx::ColumnTextLength(c.type, c.precision), c.length) << "type " << c.type;
    }
}

}  // namespace
