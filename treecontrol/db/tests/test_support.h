// Shared pieces of the database tests: a fresh database per test on each driver, and a stand-in
// for the tree control's window thread that takes the loader's batches.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch_event.h"
#include "control_app_names.h"
#include "db_connection.h"
#include "folder_batch.h"
#include "odbctext/odbc_connect_text.h"
#include "test_databases.h"
#include "tree_entry_array.h"

namespace dbtest {

using samples::testing::Driver;

std::string DriverName(const ::testing::TestParamInfo<Driver>& info);

inline const auto kBothDrivers = ::testing::Values(Driver::SQLite, Driver::PostgreSQL);

// Every test gets an empty database of its driver and an open connection to it; PostgreSQL
// tests are skipped, with the reason, when the server is not running.
class DatabaseTest : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override;

    // Runs a statement that returns nothing; fails the test on error.
    void Execute(std::string_view sql);
    bool IsPostgreSQL() const { return GetParam() == Driver::PostgreSQL; }

    samples::testing::DataSource source_;
    std::string connectText_;
    CDbConnection connection_;
};

struct ReceivedBatch {
    unsigned run;
    int first;
    int count;
    FolderBatchKind kind;
    std::string error;
};

// Plays the window thread: takes each batch on a thread of its own, appends the rows of the
// current run to a folder-object array and answers through the batch event, as the control's
// window does. Batches of older runs are dropped unanswered.
class WindowThreadStandIn : public CFolderBatchTarget {
public:
    explicit WindowThreadStandIn(std::shared_ptr<CBatchEvent> event);
    ~WindowThreadStandIn() override;

    void PostFolderBatch(FolderBatch batch) override;

    // Batches of runs below this one are dropped.
    void Expect(unsigned run);
    // While off, batches are taken (and recorded) but never answered.
    void SetAnswering(bool answering);

    // Waits until the run's last batch or notice has been taken; returns the run's batches.
    std::vector<ReceivedBatch> WaitForRunEnd(unsigned run, std::chrono::seconds limit = std::chrono::seconds(120));
    // Waits until at least n batches of the run have been taken.
    bool WaitForBatches(unsigned run, std::size_t n, std::chrono::seconds limit = std::chrono::seconds(120));

    std::vector<std::string> FolderCodes() const;
    std::vector<int> FolderIndexes() const;
    std::vector<int> FolderCabinets() const;
    std::vector<int> FolderHasChildren() const;

private:
    void Loop();

    std::shared_ptr<CBatchEvent> event_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<FolderBatch> queue_;
    std::vector<ReceivedBatch> received_;
    CTreeEntryArray folders_;
    unsigned current_ = 0;
    bool answering_ = true;
    bool stop_ = false;
    std::thread thread_;
};

// A statement that runs for a long time before it returns its one row of four columns.
std::string LongRunningStatement(Driver driver);

}  // namespace dbtest
