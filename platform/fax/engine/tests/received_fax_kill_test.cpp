// The engine killed with SIGKILL at many points of a call from line 1 to line 2: a received fax
// file is absent or whole, the server folder opens again for the next engine, and what a
// killed reception leaves is hidden and never listed as a received fax.
#include "fax/engine/fax_engine.h"
#include "fax/engine/fax_file_only_preparer.h"
#include "fax_test_support.h"
#include "kill_rounds.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace fax_test {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<fax::FaxEngine> start_engine(const std::string& server, TestClock& clock,
                                             RecordingListener& listener) {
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

TEST(ReceivedFaxKill, AKilledEngineLeavesNoCutReceivedFax) {
    os_test::TempFolder folder;
    const std::string server = folder / "server";
    const std::string sent = folder / "two.tif";
    const std::vector<Page> pages = {test_page(0, 600), test_page(1, 600)};
    write_pages(sent, pages, 196);
    const auto noon = os::local_time_point(2026, 12, 15, 12);

    int with_file = 0, without_file = 0, leftovers = 0, unlogged = 0;
    os_test::KillRounds rounds(
        [&] { fs::remove_all(server); },
        [&] {
            TestClock clock(noon);
            RecordingListener listener;
            auto engine = start_engine(server, clock, listener);
            fax::FaxJob job;
            job.recipient_fax = "555-0102";
            job.files = {sent};
            engine->send_fax(job);
            if (!engine->wait_until_idle()) throw 1;
        },
        [&](const os_test::KillRound& round) {
            const std::string received = server + "/received";
            bool file_seen = false;
            for (const auto& name : os_test::folder_entries(received)) {
                if (name.front() == '.') {
                    EXPECT_TRUE(round.killed) << name;
                    ++leftovers;
                    continue;
                }
                file_seen = true;
                const auto arrived = read_pages(received + "/" + name);
                ASSERT_EQ(arrived.size(), 2u) << "round " << round.index << ": " << name;
                for (int p = 0; p < 2; ++p) EXPECT_EQ(differing_pixels(pages[p], arrived[p]), 0) << name;
            }
            with_file += file_seen;
            without_file += !file_seen;
            if (!fs::exists(server)) return;
            // The next engine takes the folder: its lock died with the killed one, its logs
            // open, and every received entry names a whole file.
            TestClock clock(noon);
            RecordingListener listener;
            std::unique_ptr<fax::FaxEngine> next;
            ASSERT_NO_THROW(next = start_engine(server, clock, listener)) << "round " << round.index;
            int logged_files = 0;
            for (const fax::LogEntry& e : next->logs({"state = ?", {std::int64_t{16}}})) {
                if (e.fax_file.empty()) continue;
                ++logged_files;
                EXPECT_EQ(e.fax_file.find("/."), std::string::npos) << e.fax_file;
                EXPECT_EQ(read_pages(e.fax_file).size(), 2u) << "round " << round.index << ": " << e.fax_file;
            }
            // A kill between the log entry and its file's name leaves a whole file no entry names.
            unlogged += file_seen && logged_files == 0;
        });
    os_test::KillRoundsOptions options;
    options.stepped_rounds = 16;
    options.random_rounds = 4;
    options.timing_writes = 1;
    const auto summary = rounds.run(options);
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(with_file, 0);
    EXPECT_GT(without_file, 0);
    std::printf("received fax: one call %.2f ms, %d rounds, %d killed mid-call, with a received file %d, "
                "without %d, received files no entry names %d, hidden leftovers %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, with_file, without_file,
                unlogged, leftovers);
}

}  // namespace
}  // namespace fax_test
