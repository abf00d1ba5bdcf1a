#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "db_exception.h"
#include "odbc_link.h"
#include "test_support.h"

namespace {

using dbtest::DatabaseTest;
using dbtest::Driver;
using dbtest::ReceivedBatch;
using dbtest::WindowThreadStandIn;
using namespace std::chrono_literals;

// Codes are F and three digits, so 7 gives F007. snprintf bounds the write to the buffer.
std::string Code(int n) {
    char code[16];
    std::snprintf(code, sizeof code, "F%03d", n);
    return code;
}

// (first, count) of the batches a run of n rows posts: one without rows, 100 rows, 10 each, and
// the remainder last; (0, 0) alone when no statement has rows.
std::vector<std::pair<int, int>> ExpectedBatches(int n) {
    if (n == 0) return {{0, 0}};
    std::vector<std::pair<int, int>> batches{{0, 0}};
    if (n < 100) {
        batches.push_back({0, n});
        return batches;
    }
    // From 100 rows on, the remainder is pushed even when it is zero, and that last, possibly
    // empty, batch is the final one. For 250 rows this gives (0,0), (0,100), fifteen tens from 100
    // to 240, then (250,0). For 100 rows it gives (0,0), (0,100), (100,0).
    batches.push_back({0, 100});
    int first = 100;
    for (; n - first >= 10; first += 10) batches.push_back({first, 10});
    batches.push_back({first, n - first});
    return batches;
}

// Keeps only position and count, so received batches compare directly with ExpectedBatches.
std::vector<std::pair<int, int>> Shape(const std::vector<ReceivedBatch>& batches) {
    std::vector<std::pair<int, int>> shape;
    for (const auto& batch : batches) shape.push_back({batch.first, batch.count});
    return shape;
}

class LoaderTest : public DatabaseTest {
protected:
    static constexpr int kRows = 250;

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The loader's statements select cab, code, label and nochild in that order; n only
        // filters and orders.
        Execute("CREATE TABLE folders (n INTEGER, cab INTEGER, code VARCHAR(20), label VARCHAR(40), nochild VARCHAR(5))");
        std::string insert = "INSERT INTO folders VALUES ";
        for (int i = 0; i < kRows; ++i) {
            if (i) insert += ", ";
            // Row i gets cabinet 1 + i % 3, code Code(i) and nochild '1' for odd i, so only even
            // rows get an expand button.
            insert += "(" + std::to_string(i) + ", " + std::to_string(1 + i % 3) + ", '" + Code(i) +
                      "', 'Folder " + std::to_string(i) + "', '" + (i % 2 ? "1" : "0") + "')";
        }
        Execute(insert);
    }

    void TearDown() override {
        // No run may outlive the window stand-in.
        connection_.CancelLoader();
    }

    unsigned Start(CDbConnection& connection, std::vector<std::string> statements) {
        const unsigned run = connection.StartFolderLoader(window_, event_, std::move(statements));
        window_.Expect(run);
        return run;
    }

    // The first rows of the table split over two statements, with holes around them.
    std::vector<std::string> TwoStatementsOver(int n) {
        // half rounds up, so for 5 rows the first statement reads n 0..2 and the last reads n
        // 3..4. The empty strings, the bare "3###" and the statement matching no rows must add
        // nothing.
        const int half = (n + 1) / 2;
        const std::string select = "SELECT cab, code, label, nochild FROM folders WHERE ";
        return {"", "1###" + select + "n < " + std::to_string(half) + " ORDER BY n", "3###",
                "2###" + select + "n < 0", "",
                "2###" + select + "n >= " + std::to_string(half) + " AND n < " + std::to_string(n) + " ORDER BY n"};
    }

    std::shared_ptr<CBatchEvent> event_ = std::make_shared<CBatchEvent>();
    WindowThreadStandIn window_{event_};
};

TEST_P(LoaderTest, PostsAnEmptyBatchThenHundredThenTens) {
    for (int n : {0, 1, 100, 101, 250}) {
        SCOPED_TRACE("rows " + std::to_string(n));
        const unsigned run = Start(connection_, TwoStatementsOver(n));
        const auto batches = window_.WaitForRunEnd(run);
        EXPECT_EQ(Shape(batches), ExpectedBatches(n));
        for (std::size_t i = 0; i < batches.size(); ++i) {
            EXPECT_EQ(batches[i].kind, i + 1 == batches.size() ? FolderBatchKind::Final : FolderBatchKind::Rows);
        }
        // BatchCount counts every batch of the run, the empty first one and the final one
        // included.
        EXPECT_EQ(connection_.BatchCount(), static_cast<int>(batches.size()));
        EXPECT_EQ(connection_.LastError(), "");
    }
    // The stand-in's array now holds the five runs one after the other.
    const auto codes = window_.FolderCodes();
    const auto indexes = window_.FolderIndexes();
    ASSERT_EQ(codes.size(), 1u + 100 + 101 + 250);
    for (int i = 0; i < 250; ++i) {
        EXPECT_EQ(codes[static_cast<std::size_t>(202 + i)], Code(i));
        EXPECT_EQ(indexes[static_cast<std::size_t>(202 + i)], 202 + i);
    }
    const auto cabinets = window_.FolderCabinets();
    const auto children = window_.FolderHasChildren();
    // Row 4 is even, so its cabinet is 1 + 4 % 3 = 2 and its nochild is '0'.
    EXPECT_EQ(cabinets[202 + 4], 1 + 4 % 3);
    EXPECT_EQ(children[202 + 4], 1) << "column 3 '0' gives an expand button";
    EXPECT_EQ(children[202 + 5], 0) << "column 3 '1' gives none";
}

TEST_P(LoaderTest, DropsARowRepeatingTheCodeJustBeforeIt) {
    // Each row has a fixed cab, label and nochild with the given code, plus a fifth column used
    // only for ordering.
    auto row = [](int seq, const char* code) {
        return std::string("SELECT 1, '") + code + "', 'L', '0', " + std::to_string(seq);
    };
    const std::string first = row(1, "a") + " UNION ALL " + row(2, "a") + " UNION ALL " + row(3, "b") + " ORDER BY 5";
    const std::string second = row(1, "b") + " UNION ALL " + row(2, "c") + " UNION ALL " + row(3, "b") + " ORDER BY 5";
    // Both statements share one run. The repeated a in the first is dropped, and the second's
    // leading b repeats the first's last row and is dropped too. Its closing b follows c and
    // stays, leaving four rows.
    const unsigned run = Start(connection_, {"1###" + first, "1###" + second});
    const auto batches = window_.WaitForRunEnd(run);
    EXPECT_EQ(Shape(batches), ExpectedBatches(4));
    EXPECT_EQ(window_.FolderCodes(), (std::vector<std::string>{"a", "b", "c", "b"}));
}

TEST_P(LoaderTest, FailureEndsTheRunWithANotice) {
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        std::vector<std::pair<int, int>> shape;  // before the notice
        const char* error;
    };
    // A missing column fails after the empty first batch, and a rejected statement fails before
    // any batch. A rejected second statement loses the first statement's five rows: they were
    // read, but being under 100 they were never posted.
    const Case cases[] = {
        {"missing column", {"1###SELECT cab, code, label FROM folders ORDER BY n"}, {{0, 0}}, "Field not found"},
        {"rejected statement", {"1###SELECT nothing FROM nowhere"}, {}, ""},
        {"rejected second statement",
         {"1###SELECT cab, code, label, nochild FROM folders WHERE n < 5 ORDER BY n", "2###SELEC x"},
         {{0, 0}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned run = Start(connection_, c.statements);
        auto batches = window_.WaitForRunEnd(run);
        ASSERT_FALSE(batches.empty());
        const ReceivedBatch notice = batches.back();
        batches.pop_back();
        EXPECT_EQ(Shape(batches), c.shape) << "rows read but not posted never reach the window";
        EXPECT_EQ(notice.kind, FolderBatchKind::Failed);
        EXPECT_NE(notice.error, "");
        // An empty expected text matches any error, since find of "" returns 0.
        EXPECT_NE(notice.error.find(c.error), std::string::npos) << notice.error;
        EXPECT_EQ(connection_.LastError(), notice.error);
    }

    CDbConnection closed;
    // A connection that was never opened still ends its run with exactly one Failed batch rather
    // than posting nothing.
    const unsigned run = Start(closed, {"1###SELECT 1, 'a', 'b', '0'"});
    const auto batches = window_.WaitForRunEnd(run);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].kind, FolderBatchKind::Failed);
    EXPECT_EQ(closed.LastError(), batches[0].error);
}

TEST_P(LoaderTest, AStatementTheConnectionCannotStartFailsTheRun) {
    // The connection is cut behind the loader's back: the driver gives no statement handle.
    ASSERT_EQ(SQLDisconnect(connection_.Database().Link()->Dbc()), SQL_SUCCESS);
    const unsigned run = Start(connection_, TwoStatementsOver(3));
    const auto batches = window_.WaitForRunEnd(run);
    // Only the notice arrives; not even the empty first batch is posted.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].kind, FolderBatchKind::Failed) << "a tree without the statement's rows passed for whole";
    EXPECT_NE(batches[0].error.find("could not be run"), std::string::npos) << batches[0].error;
    EXPECT_EQ(connection_.LastError(), batches[0].error);
}

TEST_P(LoaderTest, CancelWithoutARunReturnsAtOnce) {
    // CancelLoader must return without blocking and leave no error when called on a connection
    // that never ran a loader, before any run, and twice after a finished run.
    CDbConnection never;
    never.CancelLoader();
    connection_.CancelLoader();
    const unsigned run = Start(connection_, TwoStatementsOver(3));
    window_.WaitForRunEnd(run);
    connection_.CancelLoader();
    connection_.CancelLoader();
    EXPECT_EQ(connection_.LastError(), "");
}

TEST_P(LoaderTest, CancelStopsARunningStatement) {
    const unsigned run = Start(connection_, {"1###" + dbtest::LongRunningStatement(GetParam())});
    // The statement is under way in the driver (it alone would run for minutes).
    ASSERT_TRUE(connection_.WaitForLoaderCall(100ms, 60s));
    connection_.CancelLoader();
    const auto batches = window_.WaitForRunEnd(run);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].kind, FolderBatchKind::Cancelled);
    EXPECT_EQ(connection_.LastError(), "");
    // Cancelled in the driver, not left behind: the connection is the same.
    EXPECT_TRUE(connection_.IsConnected());

    // The connection serves the next fill.
    const unsigned next = Start(connection_, TwoStatementsOver(12));
    EXPECT_EQ(Shape(window_.WaitForRunEnd(next)), ExpectedBatches(12));
}

TEST_P(LoaderTest, StopsReadingWhileBatchesWaitAndCancelEndsTheWait) {
    // More rows than the unanswered batches can hold.
    const std::string manyRows =
        IsPostgreSQL() ? "SELECT 1, 'F' || x, 'L', '0' FROM generate_series(1, 5000) AS x ORDER BY x"
                       : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000) "
                         "SELECT 1, 'F' || x, 'L', '0' FROM c";
    constexpr std::size_t kLimit = CDbConnection::kMaxUnansweredBatches;
    // With no answers, the loader may post only kMaxUnansweredBatches batches before it must wait.
    window_.SetAnswering(false);
    const unsigned run = Start(connection_, {"1###" + manyRows});
    ASSERT_TRUE(window_.WaitForBatches(run, kLimit));
    // After the pause the count must still be at the limit, which shows the loader waits rather
    // than reading on.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(window_.WaitForBatches(run, kLimit + 1, 0s)) << "the loader read on without answers";
    connection_.CancelLoader();
    const auto batches = window_.WaitForRunEnd(run);
    // The limit's batches plus the Cancelled notice, with the usual sizes: empty, 100, then tens.
    ASSERT_EQ(batches.size(), kLimit + 1);
    EXPECT_EQ(batches[0].count, 0);
    EXPECT_EQ(batches[1].count, 100);
    EXPECT_EQ(batches[2].count, 10);
    EXPECT_EQ(batches.back().kind, FolderBatchKind::Cancelled);
    EXPECT_EQ(connection_.LastError(), "");

    // Late answers to the cancelled run must not answer the next run's batches.
    for (int i = 0; i < 5; ++i) event_->Set();
    const unsigned next = Start(connection_, {"1###" + manyRows});
    // Run numbers grow, which is how the new run is told apart from the cancelled one.
    EXPECT_GT(next, run);
    ASSERT_TRUE(window_.WaitForBatches(next, kLimit));
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(window_.WaitForBatches(next, kLimit + 1, 0s)) << "stale answers let the loader on";
    connection_.CancelLoader();

    window_.SetAnswering(true);
    // With answers back on, a full 250-row run ends normally on the connection after two cancelled
    // runs.
    const unsigned answered = Start(connection_, TwoStatementsOver(kRows));
    EXPECT_EQ(Shape(window_.WaitForRunEnd(answered)), ExpectedBatches(kRows));

    // A connection destroyed while its loader waits stops the loader first.
    window_.SetAnswering(false);
    {
        // Opened on its own, so destroying it at the closing brace, while its loader waits, leaves
        // connection_ untouched. Returning from that destruction is what the test checks.
        CDbConnection doomed;
        ASSERT_TRUE(doomed.OpenConnection(connectText_, std::nullopt));
        const unsigned last = Start(doomed, {"1###" + manyRows});
        ASSERT_TRUE(window_.WaitForBatches(last, kLimit));
    }
}

// Each loader test runs once per driver.
INSTANTIATE_TEST_SUITE_P(Drivers, LoaderTest, dbtest::kBothDrivers, dbtest::DriverName);

}  // namespace
