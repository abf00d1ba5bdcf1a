// Faxes sent from port 1 to port 2 over the virtual exchange, on real T.30 sessions.
#include "engine_fixture.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace fax_test {
namespace {

using fax::CallStatus;
using fax::LogState;

// One sending variant: a resolution of 1 is the fine case and 0 the low one, as the instance names
// show; ecm turns error correction on.
struct SendCase {
    const char* name;
    int resolution;
    bool ecm;
};

class SendTest : public EngineTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendTest, ReceivedPagesEqualSentPagesPixelForPixel) {
    const SendCase c = GetParam();
    const std::string file = fax_file("three.tif", 3, c.resolution);
    fax::FaxJob job = job_to("555-0102", {file});
    job.resolution = c.resolution;
    job.ecm = c.ecm;
    job.station_id = "+1 555 0101";
    // Sent from port 1 to port 2; a station id with spaces and a plus sign must reach the receiver
    // unchanged.
    const auto id = engine->send_fax(job);
    settle();

    const fax::LogEntry sent = entry(id);
    EXPECT_EQ(sent.state, LogState::Completed) << sent.result;
    EXPECT_EQ(sent.result, "OK");
    EXPECT_EQ(sent.pages, 3);
    EXPECT_EQ(sent.pages_done, 3);
    EXPECT_EQ(sent.port, 1);
    EXPECT_EQ(sent.remote_id, "555-0102");
    // A real T.30 session of three pages takes longer than ten seconds of line time.
    EXPECT_GT(sent.duration_seconds, 10);
    EXPECT_GT(sent.connect_speed, 0);
    EXPECT_FALSE(sent.sent_date.empty());

    const auto in = received();
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].pages, 3);
    EXPECT_EQ(in[0].port, 2);
    EXPECT_EQ(in[0].remote_id, "+1 555 0101");
    EXPECT_EQ(in[0].result, "OK");
    ASSERT_EQ(in[0].files.size(), 1u);
    // A received fax is stored in the server folder's "received" subfolder.
    EXPECT_EQ(std::filesystem::path(in[0].files[0]).parent_path(), std::filesystem::path(engine->folder()) / "received");

    const auto original = read_pages(file);
    const auto arrived = read_pages(in[0].files[0]);
    ASSERT_EQ(arrived.size(), 3u);
    // Pages are compared bit for bit, so any loss in coding or transfer fails the test.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(differing_pixels(original[p], arrived[p]), 0) << "page " << p + 1;
}

// The third argument names each instance after its case, e.g.
// SendTest/ReceivedPagesEqualSentPagesPixelForPixel/FineEcm.
INSTANTIATE_TEST_SUITE_P(Resolutions, SendTest,
                         ::testing::Values(SendCase{"Fine", 1, false}, SendCase{"Low", 0, false},
                                           SendCase{"FineEcm", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, CallReportsItsStatusesOnBothDevices) {
    const auto id = engine->send_fax(job_to("5550102", {fax_file("two.tif", 2)}));
    settle();
    // Device 0 is the sending port 1 and device 1 the answering port 2.
    const std::vector<int> sender = listener.statuses_of(0);
    const std::vector<int> answerer = listener.statuses_of(1);
    ASSERT_FALSE(sender.empty());
    ASSERT_FALSE(answerer.empty());
    EXPECT_EQ(sender.front(), static_cast<int>(CallStatus::InitializingModem));
    EXPECT_EQ(sender.back(), static_cast<int>(CallStatus::PortClosed));
    EXPECT_EQ(answerer.front(), static_cast<int>(CallStatus::Answering));
    EXPECT_EQ(answerer.back(), static_cast<int>(CallStatus::PortClosed));
    // Each of the two pages is reported once as sent and once as received.
    EXPECT_EQ(std::count(sender.begin(), sender.end(), static_cast<int>(CallStatus::PageSent)), 2);
    EXPECT_EQ(std::count(answerer.begin(), answerer.end(), static_cast<int>(CallStatus::PageReceived)), 2);

    const fax::DeviceStatus done = engine->status(0);
    EXPECT_EQ(done.text, "Port Closed");
    EXPECT_EQ(done.pages, 2);
    EXPECT_EQ(done.pages_done, 2);
    EXPECT_EQ(done.percentage, 100);
    EXPECT_EQ(done.destination, "Ann Lee");
    EXPECT_EQ(done.number, "5550102");
    EXPECT_EQ(done.remote_id, "555-0102");
    EXPECT_GT(done.connect_speed, 0);
    // Either the sent or the received fax may be the last one the engine handled, so both ids are
    // accepted.
    EXPECT_EQ(engine->current_fax_log_id() == id || engine->current_fax_log_id() == received()[0].id, true);
    EXPECT_STREQ(fax::call_status_text(CallStatus::InitializingModem), "Initializing Modem");
    EXPECT_STREQ(fax::call_status_text(CallStatus::Answering), "Answering");
    EXPECT_STREQ(fax::call_status_text(CallStatus::PortClosed), "Port Closed");
    EXPECT_EQ(listener.count("received"), 1);
}

TEST_F(EngineTest, ScheduledFaxWaitsForItsMoment) {
    fax::FaxJob job = job_to("555-0102", {fax_file("one.tif", 1)});
    // With the fixture's clock, the expectations below require it to read 12:00 on 12-15-2026.
    job.date = "12-15-2026";
    job.time = "14:30";
    const auto id = engine->send_fax(job);
    settle();
    EXPECT_EQ(entry(id).state, LogState::Pending);
    EXPECT_EQ(entry(id).send_date, "2026-12-15 14:30:00");

    // 2 h 29 min later is 14:29, one minute early, so the fax must still wait; the next minute
    // makes it due.
    clock.advance(std::chrono::hours(2) + std::chrono::minutes(29));
    settle();
    EXPECT_EQ(entry(id).state, LogState::Pending);
    clock.advance(std::chrono::minutes(1));
    settle();
    EXPECT_EQ(entry(id).state, LogState::Completed);
}

TEST_F(EngineTest, HighPriorityGoesFirstAmongDueFaxes) {
    fax::FaxJob normal = job_to("555-0102", {fax_file("one.tif", 1)});
    fax::FaxJob urgent = job_to("555-0102", {fax_file("two.tif", 2)});
    urgent.priority = 1;
    // Both become due in the same step of the clock, so the order depends on priority alone; the
    // urgent fax was queued second.
    normal.date = urgent.date = "12-15-2026";
    normal.time = urgent.time = "13:00";
    const auto first = engine->send_fax(normal);
    const auto second = engine->send_fax(urgent);
    clock.advance(std::chrono::hours(1));
    settle();
    EXPECT_EQ(entry(first).state, LogState::Completed);
    EXPECT_EQ(entry(second).state, LogState::Completed);
    // One device sends at a time, so the first fax to arrive is the urgent one's two pages.
    const auto in = received();
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].pages, 2);
    EXPECT_EQ(in[1].pages, 1);
}

struct FailureCase {
    const char* name;
    const char* number;
    std::function<void(fax::FaxEngine&)> arrange;
    const char* reason;
};

class FailureTest : public EngineTest, public ::testing::WithParamInterface<FailureCase> {};

// With retries = 2 a fax gets three attempts: the first sets retry_count to 1, the one 300 s later
// sets it to 2, and the third ends it as Failed with the count left at 2.
TEST_P(FailureTest, RetriesAtTheIntervalThenFails) {
    const FailureCase c = GetParam();
    if (c.arrange) c.arrange(*engine);
    fax::FaxJob job = job_to(c.number, {fax_file("one.tif", 1)});
    job.retries = 2;
    job.retry_interval_seconds = 300;
    const auto id = engine->send_fax(job);
    settle();
    EXPECT_EQ(entry(id).state, LogState::Pending);
    EXPECT_EQ(entry(id).retry_count, 1);
    EXPECT_EQ(entry(id).result, c.reason);

    // One second short of the interval no new attempt is made.
    clock.advance(std::chrono::seconds(299));
    settle();
    EXPECT_EQ(entry(id).retry_count, 1);
    clock.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(entry(id).retry_count, 2);
    EXPECT_EQ(entry(id).state, LogState::Pending);

    clock.advance(std::chrono::seconds(300));
    settle();
    const fax::LogEntry last = entry(id);
    EXPECT_EQ(last.state, LogState::Failed);
    EXPECT_EQ(last.retry_count, 2);
    EXPECT_EQ(last.result, c.reason);
    // In none of the causes does anything reach the receiving port.
    EXPECT_TRUE(received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailureTest,
    ::testing::Values(
        FailureCase{"NotInService", "555-0199", nullptr, "The number 555-0199 is not in service"},
        FailureCase{"NoDeviceOnLine", "555-0103", nullptr, "No answer"},
        FailureCase{"AutoReceiveOff", "555-0102",
                    [](fax::FaxEngine& e) { e.set_server_option("autoreceive", "off"); }, "No answer"},
        FailureCase{"NoReceiveRights", "555-0102",
                    [](fax::FaxEngine& e) {
                        // Device index 1 is port 2, the line the fax is sent to.
                        fax::DeviceInfo d = e.device(1);
                        d.can_receive = false;
                        e.set_device(1, d);
                    },
                    "No answer"},
        FailureCase{"OwnNumberIsBusy", "555-0101", nullptr, "Busy"},
        FailureCase{"InitStringAnsweredError", "555-0102",
                    [](fax::FaxEngine& e) {
                        // The sending device is given an init string it answers with ERROR.
                        fax::DeviceInfo d = e.device(0);
                        d.init = "ATQ9";
                        e.set_device(0, d);
                    },
                    "The init string \"ATQ9\" was answered with ERROR"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, CancelDuringCallEndsItAndKeepsTheArrivedPages) {
    // The id is known here only once send_fax answers, which the engine's thread may not wait
    // for: the cancel comes with the first page sent after it.
    const auto id_holder = std::make_shared<std::atomic<std::int64_t>>(0);
    // The handler clears itself before cancelling, so the cancel is issued only once even when
    // more pages are reported.
    listener.on_status = [&, id_holder](int device, CallStatus status) {
        if (device == 0 && status == CallStatus::PageSent && id_holder->load() != 0) {
            listener.on_status = nullptr;
            engine->cancel_fax(id_holder->load());
        }
    };
    fax::FaxJob job = job_to("555-0102", {fax_file("three.tif", 3)});
    // With three retries allowed, retry_count staying 0 shows that a cancel is final.
    job.retries = 3; // a cancelled fax is not tried again
    id_holder->store(engine->send_fax(job));
    settle();
    const fax::LogEntry e = entry(id_holder->load());
    EXPECT_EQ(e.state, LogState::Failed);
    EXPECT_EQ(e.result, "Cancelled");
    EXPECT_EQ(e.retry_count, 0);
    EXPECT_LT(e.pages_done, 3);
    const auto in = received();
    ASSERT_EQ(in.size(), 1u);
    EXPECT_GE(in[0].pages, 1);
    EXPECT_LT(in[0].pages, 3);
    // The receiver keeps the pages that arrived and marks its entry as interrupted.
    EXPECT_NE(in[0].result.find("Call interrupted"), std::string::npos) << in[0].result;
}

TEST_F(EngineTest, CancelOfQueuedFaxTakesItOutOfTheQueue) {
    fax::FaxJob job = job_to("555-0102", {fax_file("one.tif", 1)});
    job.date = "12-16-2026";
    const auto id = engine->send_fax(job);
    // A fax that is still waiting is cancelled at once, with no call made.
    engine->cancel_fax(id);
    EXPECT_EQ(entry(id).state, LogState::Failed);
    EXPECT_EQ(entry(id).result, "Cancelled");
    clock.advance(std::chrono::hours(48));
    settle();
    EXPECT_TRUE(received().empty());
    // A second cancel of the same fax is refused with NoSuchFax, since a failed fax is no longer
    // waiting.
    try {
        engine->cancel_fax(id);
        FAIL() << "a failed fax cannot be cancelled";
    } catch (const fax::EngineError& error) {
        EXPECT_EQ(error.code(), fax::EngineErrc::NoSuchFax);
    }
}

TEST_F(EngineTest, CutLineKeepsTheCompletedPages) {
    engine->cut_line_after_pages(2, 2);
    const std::string file = fax_file("three.tif", 3);
    const auto id = engine->send_fax(job_to("555-0102", {file}));
    settle();
    const fax::LogEntry e = entry(id);
    EXPECT_EQ(e.state, LogState::Failed);
    EXPECT_EQ(e.result, "Line cut after 2 pages");
    const auto in = received();
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].pages, 2);
    // The receiver's result names both the page count and the cause given on the sending side.
    EXPECT_EQ(in[0].result, "Call interrupted after 2 pages: Line cut after 2 pages");
    ASSERT_EQ(in[0].files.size(), 1u);
    const auto original = read_pages(file);
    const auto arrived = read_pages(in[0].files[0]);
    ASSERT_EQ(arrived.size(), 2u);
    for (int p = 0; p < 2; ++p) EXPECT_EQ(differing_pixels(original[p], arrived[p]), 0);
    // No half-written file is left beside the received faxes.
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(engine->folder()) / "received"))
        EXPECT_EQ(f.path().filename().string().rfind(".incoming", 0), std::string::npos) << f.path();
}

TEST_F(EngineTest, RoutingFollowsPortThenQueueThenAnyNeverThePreviousFax) {
    // The third device is index 2, which is port 3; it gets queue 7 and does not receive, so port
    // 2 stays the only answerer.
    engine->add_device(3);
    fax::DeviceInfo third = engine->device(2);
    third.queue = 7;
    third.can_receive = false;
    engine->set_device(2, third);
    const std::string file = fax_file("one.tif", 1);

    fax::FaxJob by_port = job_to("555-0102", {file});
    by_port.port = 3;
    fax::FaxJob by_queue = job_to("555-0102", {file});
    by_queue.queue = 7;
    fax::FaxJob any = job_to("555-0102", {file});

    const auto a = engine->send_fax(by_port);
    settle();
    // A fax for any device goes to port 1, not to port 3, which carried the fax before it.
    const auto b = engine->send_fax(any);
    settle();
    // A fax for queue 7 can only go to port 3, the one device in that queue.
    const auto c = engine->send_fax(by_queue);
    settle();
    EXPECT_EQ(entry(a).port, 3);
    EXPECT_EQ(entry(b).port, 1);
    EXPECT_EQ(entry(c).port, 3);
    for (auto id : {a, b, c}) EXPECT_EQ(entry(id).state, LogState::Completed) << id;
}

TEST_F(EngineTest, DeletingLogEntriesRemovesJobsAndNoFile) {
    const std::string file = fax_file("one.tif", 1);
    // A completed fax and the one it delivered: their entries go, their files stay.
    const auto done = engine->send_fax(job_to("555-0102", {file}));
    settle();
    const auto in = received();
    ASSERT_EQ(in.size(), 1u);
    // Deleting the sent and the received entry leaves the sent file and the received file on disk.
    engine->delete_log_entry(done);
    engine->delete_log_entry(in[0].id);
    EXPECT_FALSE(engine->log_entry(done));
    EXPECT_FALSE(engine->log_entry(in[0].id));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(in[0].files[0]));

    // A pending fax: its job goes with it and never runs.
    fax::FaxJob later = job_to("555-0102", {file});
    later.date = "12-16-2026";
    const auto pending = engine->send_fax(later);
    engine->delete_log_entry(pending);
    clock.advance(std::chrono::hours(48));
    settle();
    EXPECT_FALSE(engine->log_entry(pending));
    EXPECT_TRUE(received().empty());

    // A sending fax: the call is cancelled first, then the entry goes. The engine's thread may
    // report the first page before send_fax has answered here: the entry goes at the first page
    // reported once its id is known.
    const auto id_holder = std::make_shared<std::atomic<std::int64_t>>(0);
    listener.on_status = [&, id_holder](int device, CallStatus status) {
        // The first page reported as being sent, once the id is known, triggers the delete; the
        // handler clears itself so it runs once.
        if (device == 0 && status == CallStatus::SendingPage && id_holder->load() != 0) {
            listener.on_status = nullptr;
            engine->delete_log_entry(id_holder->load());
        }
    };
    id_holder->store(engine->send_fax(job_to("555-0102", {fax_file("three.tif", 3)})));
    settle();
    EXPECT_FALSE(engine->log_entry(id_holder->load()));
    // The call was ended by the delete, and the sending device's status returns to Port Closed.
    EXPECT_EQ(engine->status(0).text, "Port Closed");
    EXPECT_TRUE(std::filesystem::exists(file));

    try {
        // 9999 is an id no entry has, so the call throws NoSuchLogEntry.
        engine->delete_log_entry(9999);
        FAIL() << "no such entry";
    } catch (const fax::EngineError& error) {
        EXPECT_EQ(error.code(), fax::EngineErrc::NoSuchLogEntry);
    }
}

TEST_F(EngineTest, QueueSurvivesARestart) {
    fax::FaxJob job = job_to("555-0102", {fax_file("one.tif", 1)});
    // Due at 18:00; six hours after the clock's 12:00 the restarted engine must send it.
    job.date = "12-15-2026";
    job.time = "18:00";
    const auto id = engine->send_fax(job);
    engine.reset();
    start_engine();
    // The devices, the three lines and the server option all come back from the folder after the
    // restart.
    EXPECT_EQ(engine->device_count(), 2);
    EXPECT_EQ(engine->lines().size(), 3u);
    EXPECT_EQ(engine->server_option("AutoReceive"), "ON");
    EXPECT_EQ(entry(id).state, LogState::Pending);
    clock.advance(std::chrono::hours(6));
    settle();
    EXPECT_EQ(entry(id).state, LogState::Completed);
}

// The server's folder holds what was faxed and the log of who was faxed: whatever the umask,
// after a fax went from one line to another only this user reaches its folders and reads its
// files.
TEST_F(EngineTest, TheServerFolderStaysPrivateAfterAFaxWentThrough) {
    // The engine is stopped and its folder removed, so the folder is created again under umask
    // 022.
    engine.reset();
    std::filesystem::remove_all(folder / "server");
    // Under 022 a directory would be made 0755 and a file 0644; the check below requires 0700 and
    // 0600.
    const mode_t mask = ::umask(022);
    start_engine();
    const auto id = engine->send_fax(job_to("555-0102", {fax_file("one.tif", 1)}));
    settle();
    ::umask(mask);
    ASSERT_EQ(entry(id).state, LogState::Completed) << entry(id).result;
    ASSERT_EQ(received().size(), 1u);
    std::vector<std::string> open;
    const std::filesystem::path server = folder / "server";
    const auto check = [&](const std::filesystem::path& path) {
        struct stat info {};
        // lstat looks at a symbolic link itself rather than its target; a path that cannot be read
        // is skipped.
        if (::lstat(path.c_str(), &info) != 0) return;
        const unsigned wanted = S_ISDIR(info.st_mode) ? 0700 : 0600;
        char mode[8];
        // Only the permission bits are kept, printed in octal, e.g. "755", next to the path in the
        // failure message.
        std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(info.st_mode & 07777));
        if ((info.st_mode & 07777) != wanted) open.push_back(path.lexically_relative(folder.path()).string() + " " + mode);
    };
    check(server);
    for (const auto& e : std::filesystem::recursive_directory_iterator(server)) check(e.path());
    EXPECT_TRUE(open.empty()) << ::testing::PrintToString(open);
}

} // namespace
} // namespace fax_test
