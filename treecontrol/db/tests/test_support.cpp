/*
 * Holds the shared fixture and the window-thread helper. DatabaseTest::SetUp asks for a fresh
 * database of the test's driver, skips when there is none, builds the connect text and opens
 * connection_, which Execute then uses. WindowThreadStandIn runs Loop on its own thread:
 * PostFolderBatch queues batches under lock_, and Loop takes them in order, records them, appends
 * their rows and answers through the batch event. The Wait and Folder methods read the same state
 * under the same lock, woken through changed_. LongRunningStatement gives a query that keeps a
 * connection busy.
 */
#include "test_support.h"

#include "db_exception.h"

namespace dbtest {

std::string DriverName(const ::testing::TestParamInfo<Driver>& info) {
    return samples::testing::driver_name(info.param);
}

void DatabaseTest::SetUp() {
    std::string whyNot;
    auto source = samples::testing::fresh_database(GetParam(), &whyNot);
    // GTEST_SKIP returns from SetUp, so nothing below runs when there is no database.
    if (!source) GTEST_SKIP() << samples::testing::driver_name(GetParam()) << ": " << whyNot;
    source_ = *source;
    odbctext::ConnectText text =
        odbctext::BuildConnectText(source_.dsn, source_.user, source_.password, kTreeControlAppName);
    ASSERT_TRUE(text.ok()) << text.error;
    // connectText_ is kept so that tests can open further connections with the same text, as
    // RunQuery does.
    connectText_ = text.text;
    ASSERT_TRUE(connection_.OpenConnection(connectText_, std::string_view())) << connection_.LastError();
}

void DatabaseTest::Execute(std::string_view sql) {
    try {
        connection_.Database().ExecuteSql(sql);
    } catch (const CDbException& error) {
        // FAIL ends only this helper; the test carries on, so later statements can fail as well.
        FAIL() << sql << ": " << error.FailureText();
    }
}

WindowThreadStandIn::WindowThreadStandIn(std::shared_ptr<CBatchEvent> event)
    : event_(std::move(event)), thread_([this] { Loop(); }) {}

WindowThreadStandIn::~WindowThreadStandIn() {
    {
        std::lock_guard lock(lock_);
        // stop_ is set under the lock so that Loop cannot miss it between its check and its wait.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WindowThreadStandIn::PostFolderBatch(FolderBatch batch) {
    {
        std::lock_guard lock(lock_);
        queue_.push_back(std::move(batch));
    }
    changed_.notify_all();
}

void WindowThreadStandIn::Expect(unsigned run) {
    std::lock_guard lock(lock_);
    current_ = run;
}

void WindowThreadStandIn::SetAnswering(bool answering) {
    std::lock_guard lock(lock_);
    answering_ = answering;
}

void WindowThreadStandIn::Loop() {
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // With stop_ set, batches still queued are taken first; Loop returns only once the queue
        // is empty.
        if (queue_.empty()) return;
        FolderBatch batch = std::move(queue_.front());
        queue_.pop_front();
        // Batches of runs older than the one set by Expect are dropped unrecorded and unanswered.
        if (batch.run < current_) continue;
        received_.push_back({batch.run, batch.first, batch.Count(), batch.kind, batch.error});
        for (int i = 0; i < batch.Count(); ++i) folders_.Append(batch.Row(i));
        const bool answer = batch.WantsAnswer() && answering_;
        // changed_ also wakes WaitForRunEnd and WaitForBatches, which wait on the same condition
        // variable.
        changed_.notify_all();
        if (answer) event_->Set();
    }
}

std::vector<ReceivedBatch> WindowThreadStandIn::WaitForRunEnd(unsigned run, std::chrono::seconds limit) {
    std::unique_lock lock(lock_);
    const bool ended = changed_.wait_for(lock, limit, [&] {
        for (const auto& batch : received_) {
            // Any batch of the run whose kind is not Rows ends the run.
            if (batch.run == run && batch.kind != FolderBatchKind::Rows) return true;
        }
        return false;
    });
    EXPECT_TRUE(ended) << "run " << run << " did not end";
    std::vector<ReceivedBatch> batches;
    for (const auto& batch : received_) {
        if (batch.run == run) batches.push_back(batch);
    }
    return batches;
}

bool WindowThreadStandIn::WaitForBatches(unsigned run, std::size_t n, std::chrono::seconds limit) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, limit, [&] {
        std::size_t count = 0;
        // The bool adds 0 or 1.
        for (const auto& batch : received_) count += batch.run == run;
        return count >= n;
    });
}

std::vector<std::string> WindowThreadStandIn::FolderCodes() const {
    std::lock_guard lock(lock_);
    std::vector<std::string> codes;
    for (int i = 0; i < folders_.Size(); ++i) codes.push_back(folders_.At(i)->code);
    return codes;
}

std::vector<int> WindowThreadStandIn::FolderIndexes() const {
    std::lock_guard lock(lock_);
    std::vector<int> indexes;
    for (int i = 0; i < folders_.Size(); ++i) indexes.push_back(folders_.At(i)->index);
    return indexes;
}

std::vector<int> WindowThreadStandIn::FolderCabinets() const {
    std::lock_guard lock(lock_);
    std::vector<int> ids;
    for (int i = 0; i < folders_.Size(); ++i) ids.push_back(folders_.At(i)->cabinetId);
    return ids;
}

std::vector<int> WindowThreadStandIn::FolderHasChildren() const {
    std::lock_guard lock(lock_);
    std::vector<int> flags;
    for (int i = 0; i < folders_.Size(); ++i) flags.push_back(folders_.At(i)->hasChildren);
    return flags;
}

std::string LongRunningStatement(Driver driver) {
    if (driver == Driver::PostgreSQL) return "SELECT 1, 'code', 'label', '0' FROM pg_sleep(120)";
    // For SQLite a recursive count up to 2000000000 keeps the statement busy until its one row, x
    // = 1999999999, is reached.
    return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
           "SELECT x, 'code', 'label', '0' FROM c WHERE x = 1999999999";
}

}  // namespace dbtest
