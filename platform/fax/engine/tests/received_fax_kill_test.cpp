// The engine killed with SIGKILL during a call from line 1 to line 2: the next engine on the
// folder turns what the cut reception left into a received fax of its whole pages (or removes
// it when it holds none), the sending fax's log shows the pages the other side confirmed, and
// nothing of a fax is lost.
#include "fax/engine/fax_engine.h"
#include "fax/engine/fax_file_only_preparer.h"
#include "fax_test_support.h"
#include "kill_rounds.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace fax_test {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<fax::FaxEngine> start_engine(const std::string& server, TestClock& clock,
                                             fax::EngineListener& listener) {
    fax::EngineOptions options;
    options.folder = server;
    options.clock = &clock;
    options.preparer = std::make_shared<fax::FaxFileOnlyPreparer>();
    options.listener = &listener;
    auto engine = std::make_unique<fax::FaxEngine>(options);
    if (engine->lines().empty()) {
        engine->set_line(1, "555-0101");
        engine->set_line(2, "555-0102");
        engine->add_device(1);
        engine->add_device(2);
        engine->set_server_option("AutoReceive", "ON");
    }
    return engine;
}

fax::FaxJob job_of(const std::string& file) {
    fax::FaxJob job;
    job.recipient_fax = "555-0102";
    job.station_id = "555-0101";
    job.files = {file};
    return job;
}

std::vector<std::string> hidden_files(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const auto& name : os_test::folder_entries(folder))
        if (name.front() == '.') hidden.push_back(name);
    return hidden;
}

std::string interrupted_after(int pages) {
    return "Call interrupted after " + std::to_string(pages) + (pages == 1 ? " page" : " pages") +
           ": the engine stopped";
}

// Every received entry names a whole file of its own name, whose pages are the first of the
// pages sent; a fax that arrived whole is "OK", one cut by the stopped engine says so.
void expect_received_entries_whole(const std::vector<fax::LogEntry>& entries, const std::vector<Page>& sent,
                                   const std::string& received_folder) {
    for (const fax::LogEntry& e : entries) {
        SCOPED_TRACE("received entry " + std::to_string(e.id) + " \"" + e.result + "\"");
        EXPECT_EQ(e.fax_file, received_folder + "/fax" + std::to_string(e.id) + ".tif");
        EXPECT_EQ(e.files, std::vector<std::string>{e.fax_file});
        EXPECT_TRUE(e.result == "OK" || e.result == interrupted_after(e.pages));
        EXPECT_EQ(e.pages_done, e.pages);
        const auto arrived = read_pages(e.fax_file);
        ASSERT_EQ(static_cast<int>(arrived.size()), e.pages);
        ASSERT_LE(arrived.size(), sent.size());
        for (std::size_t p = 0; p < arrived.size(); ++p) EXPECT_EQ(differing_pixels(sent[p], arrived[p]), 0) << p;
    }
}

// Killed at random moments of a two-page call, round after round: after the restart (and the
// retry of a cut fax) the fax has arrived whole, every received entry is whole, and nothing
// the killed reception left is hidden in the received folder.
TEST(ReceivedFaxKill, AKilledEngineLosesNoReceivedPage) {
    os_test::TempFolder folder;
    const std::string server = folder / "server";
    const std::string sent = folder / "two.tif";
    const std::vector<Page> pages = {test_page(0, 600), test_page(1, 600)};
    write_pages(sent, pages, 196);
    const auto noon = os::local_time_point(2026, 12, 15, 12);

    int recovered = 0, completed_before_the_kill = 0;
    os_test::KillRounds rounds(
        [&] { fs::remove_all(server); },
        [&] {
            TestClock clock(noon);
            RecordingListener listener;
            auto engine = start_engine(server, clock, listener);
            engine->send_fax(job_of(sent));
            if (!engine->wait_until_idle()) throw 1;
        },
        [&](const os_test::KillRound& round) {
            SCOPED_TRACE("round " + std::to_string(round.index));
            if (!fs::exists(server + "/faxserver.sqlite")) return;
            TestClock clock(noon);
            RecordingListener listener;
            std::unique_ptr<fax::FaxEngine> next;
            ASSERT_NO_THROW(next = start_engine(server, clock, listener));
            ASSERT_TRUE(next->wait_until_idle());
            const auto in = next->logs({"state = ?", {std::int64_t{16}}});
            const auto sending = next->logs({"state <> ?", {std::int64_t{16}}});
            next.reset();
            expect_received_entries_whole(in, pages, server + "/received");
            EXPECT_TRUE(hidden_files(server + "/received").empty()) << ::testing::PrintToString(hidden_files(server + "/received"));
            if (sending.empty()) return; // killed before the fax was queued
            ASSERT_EQ(sending.size(), 1u);
            EXPECT_EQ(sending[0].state, fax::LogState::Completed) << sending[0].result;
            EXPECT_EQ(sending[0].pages_done, 2);
            const bool whole = std::any_of(in.begin(), in.end(), [](const fax::LogEntry& e) { return e.pages == 2; });
            EXPECT_TRUE(whole) << "the fax never arrived whole";
            for (const fax::LogEntry& e : in) recovered += e.result != "OK";
            completed_before_the_kill += !round.killed;
        });
    os_test::KillRoundsOptions options;
    options.stepped_rounds = 16;
    options.random_rounds = 4;
    options.timing_writes = 1;
    options.shown = [&] { return recovered > 0; };
    const auto summary = rounds.run(options);
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(recovered, 0) << "no round left a cut reception with a whole page";
    std::printf("received fax: one call %.2f ms, %d rounds, %d killed mid-call, cut receptions kept %d, "
                "rounds that ended before the kill %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, recovered,
                completed_before_the_kill);
}

// pages and pages_done of a log entry, read from the store as the killed engine left it.
std::pair<int, int> stored_pages(const std::string& store, std::int64_t id) {
    sqlite3* db = nullptr;
    std::pair<int, int> pages{-1, -1};
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT pages, pages_done FROM fax_log WHERE id = ?", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(s, 1, id);
            if (sqlite3_step(s) == SQLITE_ROW) pages = {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1)};
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return pages;
}

// Kills its own process when a device reports a status with that many pages done.
class KillingListener final : public fax::EngineListener {
public:
    KillingListener(int device, fax::CallStatus status, int pages) : device_(device), status_(status), pages_(pages) {}
    void fax_status(int device, fax::CallStatus status, const fax::DeviceStatus& s) override {
        if (device == device_ && status == status_ && s.pages_done == pages_) ::kill(::getpid(), SIGKILL);
    }

private:
    int device_;
    fax::CallStatus status_;
    int pages_;
};

struct KillPoint {
    const char* name;
    int device;              // 0 sends, 1 receives
    fax::CallStatus status;
    int pages;               // pages done when the status comes
    int received;            // whole pages the cut reception keeps
    int confirmed;           // pages the sending fax's log shows after the kill
};

class KilledDuringACall : public ::testing::TestWithParam<KillPoint> {};

// A three-page fax, the engine killed at a known point of its call: the next engine keeps the
// whole pages received as a fax of their own, the log of the sending fax showed the pages
// confirmed, and the fax is then sent again whole.
TEST_P(KilledDuringACall, TheNextEngineKeepsTheWholePages) {
    const KillPoint& k = GetParam();
    os_test::TempFolder folder;
    const std::string server = folder / "server";
    const std::string sent = folder / "three.tif";
    const std::vector<Page> pages = {test_page(0, 600), test_page(1, 600), test_page(2, 600)};
    write_pages(sent, pages, 196);
    const auto noon = os::local_time_point(2026, 12, 15, 12);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TestClock clock(noon);
        KillingListener killer(k.device, k.status, k.pages);
        auto engine = start_engine(server, clock, killer);
        engine->send_fax(job_of(sent));
        engine->wait_until_idle();
        ::_exit(3); // the call ended without the kill
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    pid_t reaped = 0;
    while ((reaped = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (reaped == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the engine was not killed in time";
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the engine ended with status " << status;

    // The first entry is the fax being sent.
    EXPECT_EQ(stored_pages(server + "/faxserver.sqlite", 1), std::make_pair(3, k.confirmed));

    TestClock clock(noon);
    RecordingListener listener;
    auto next = start_engine(server, clock, listener);
    const auto kept = next->logs({"state = ?", {std::int64_t{16}}});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].result, interrupted_after(k.received));
    EXPECT_EQ(kept[0].pages, k.received);
    EXPECT_EQ(kept[0].remote_id, "555-0101");
    EXPECT_FALSE(kept[0].sent_date.empty());
    expect_received_entries_whole(kept, pages, server + "/received");
    ASSERT_TRUE(next->wait_until_idle());
    EXPECT_GE(listener.count("received"), 1) << "the kept fax was not announced";

    const auto sending = next->log_entry(1);
    ASSERT_TRUE(sending);
    EXPECT_EQ(sending->state, fax::LogState::Completed) << sending->result;
    EXPECT_EQ(sending->pages_done, 3);
    const auto in = next->logs({"state = ?", {std::int64_t{16}}});
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[1].result, "OK");
    EXPECT_EQ(in[1].pages, 3);
    expect_received_entries_whole(in, pages, server + "/received");
    next.reset();
    EXPECT_TRUE(hidden_files(server + "/received").empty()) << ::testing::PrintToString(hidden_files(server + "/received"));
}

INSTANTIATE_TEST_SUITE_P(
    Points, KilledDuringACall,
    ::testing::Values(KillPoint{"AfterTheFirstPageWasConfirmed", 0, fax::CallStatus::PageSent, 1, 1, 1},
                      KillPoint{"WithTwoPagesReceived", 1, fax::CallStatus::PageReceived, 2, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole pages of a fax file, walked as every reader walks them: -1 when libtiff complains on
// the way (a directory that cannot be read).
int sound_pages(const std::string& path) {
    static bool complained = false;
    complained = false;
    const TIFFErrorHandler before = TIFFSetErrorHandler([](const char*, const char*, va_list) { complained = true; });
    int pages = 0;
    if (TIFF* t = TIFFOpen(path.c_str(), "r")) {
        do ++pages;
        while (TIFFReadDirectory(t));
        TIFFClose(t);
    }
    TIFFSetErrorHandler(before);
    return complained ? -1 : pages;
}

struct LeftFile {
    const char* name;
    std::function<void(const std::string& path, const std::vector<Page>& pages)> write;
    int kept; // whole pages kept; 0: the file is removed
};

class LeftByAStoppedEngine : public ::testing::TestWithParam<LeftFile> {};

// What a reception may leave when its engine stops, found by the next engine in the received
// folder: a received fax of its whole pages, sound for every reader, or nothing.
TEST_P(LeftByAStoppedEngine, BecomesAReceivedFaxOfItsWholePagesOrGoes) {
    const LeftFile& c = GetParam();
    os_test::TempFolder folder;
    const std::string server = folder / "server";
    fs::create_directories(server + "/received");
    const std::vector<Page> pages = {test_page(0, 300), test_page(1, 300), test_page(2, 300)};
    const std::string left = server + "/received/.incoming-4242-1.tif";
    c.write(left, pages);

    TestClock clock(os::local_time_point(2026, 12, 15, 12));
    RecordingListener listener;
    auto engine = start_engine(server, clock, listener);
    const auto in = engine->logs({"state = ?", {std::int64_t{16}}});
    ASSERT_TRUE(engine->wait_until_idle());
    engine.reset();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(hidden_files(server + "/received").empty()) << ::testing::PrintToString(hidden_files(server + "/received"));
    if (c.kept == 0) {
        EXPECT_TRUE(in.empty());
        EXPECT_TRUE(os_test::folder_entries(server + "/received").empty());
        return;
    }
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].result, interrupted_after(c.kept));
    EXPECT_EQ(in[0].pages, c.kept);
    expect_received_entries_whole(in, pages, server + "/received");
    EXPECT_EQ(sound_pages(in[0].fax_file), c.kept);
    EXPECT_EQ(listener.count("added"), 1);
    EXPECT_EQ(listener.count("received"), 1);
}

void cut_by(const std::string& path, std::uintmax_t bytes) {
    fs::resize_file(path, fs::file_size(path) - bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LeftByAStoppedEngine,
    ::testing::Values(
        LeftFile{"OneWholePage", [](const std::string& p, const auto& pages) { write_pages(p, {pages[0]}, 196); }, 1},
        // The third page's rows were being written: they stand after the last directory.
        LeftFile{"TwoPagesAndPartOfTheThird",
                 [](const std::string& p, const auto& pages) {
                     write_pages(p, {pages[0], pages[1]}, 196);
                     std::ofstream(p, std::ios::binary | std::ios::app) << std::string(700, '\x5a');
                 },
                 2},
        // The third page's directory was being written: the second page's points at it.
        LeftFile{"TwoPagesAndACutDirectory",
                 [](const std::string& p, const auto& pages) {
                     write_pages(p, pages, 196);
                     cut_by(p, 30);
                 },
                 2},
        // The same cut in pages of two-dimensional coding, as a call may agree on: the pages
        // kept are coded as they were received.
        LeftFile{"TwoPagesOfTwoDimensionalCodingAndACutDirectory",
                 [](const std::string& p, const auto& pages) {
                     write_pages(p, pages, 196, 1728, COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING);
                     cut_by(p, 30);
                 },
                 2},
        LeftFile{"AFirstPageWithACutDirectory",
                 [](const std::string& p, const auto& pages) {
                     write_pages(p, {pages[0]}, 196);
                     cut_by(p, 30);
                 },
                 0},
        LeftFile{"OnlyTheHeader",
                 [](const std::string& p, const auto&) {
                     std::ofstream(p, std::ios::binary) << std::string("II*\0\0\0\0\0", 8);
                 },
                 0},
        LeftFile{"Empty", [](const std::string& p, const auto&) { std::ofstream(p, std::ios::binary); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fax_test
