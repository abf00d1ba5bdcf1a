// An engine on a fresh server folder with three exchange lines and a device on each of the
// first two; the clock stands still until the test moves it.
#pragma once

#include "fax/engine/fax_engine.h"
#include "fax/engine/fax_file_only_preparer.h"
#include "fax/engine/server_folder.h"
#include "os/clock.h"
#include "fax_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace fax_test {

// The test clock starts at this local time and moves only when a test changes it, so a job date
// such as 12-16-2026 is a known distance ahead of now.
inline std::chrono::system_clock::time_point noon_15_dec_2026() {
    return os::local_time_point(2026, 12, 15, 12);
}

class EngineTest : public ::testing::Test {
public:
    EngineTest() : clock(noon_15_dec_2026()) {}

    void SetUp() override { start_engine(); }

    // Lines and devices are set up only when the engine reports no lines. Calling this again after
    // engine.reset() therefore reopens the same server folder and keeps whatever the first run
    // stored. Port 3 gets a line but no device.
    void start_engine() {
        fax::EngineOptions options;
        options.folder = folder / "server";
        options.clock = &clock;
        options.preparer = std::make_shared<fax::FaxFileOnlyPreparer>();
        options.listener = &listener;
        engine = std::make_unique<fax::FaxEngine>(options);
        if (engine->lines().empty()) {
            engine->set_line(1, "555-0101");
            engine->set_line(2, "555-0102");
            engine->set_line(3, "555-0103");
            engine->add_device(1);
            engine->add_device(2);
            engine->set_server_option("AutoReceive", "ON");
        }
    }

    // A fax file of `count` test pages at fine (1) or low (0) resolution.
    std::string fax_file(const std::string& name, int count, int resolution = 1) {
        std::vector<Page> pages;
        // Any non-zero resolution counts as fine. For example, count 2 with resolution 1 writes
        // two 600-row pages at 196 rows per inch, while resolution 0 writes 300-row pages at 98.
        for (int p = 0; p < count; ++p) pages.push_back(test_page(p, resolution ? 600 : 300));
        const std::string path = folder / name;
        write_pages(path, pages, resolution ? 196 : 98);
        return path;
    }

    fax::FaxJob job_to(const std::string& number, const std::vector<std::string>& files) {
        fax::FaxJob job;
        job.recipient_name = "Ann Lee";
        job.recipient_company = "Lee & Co";
        job.recipient_fax = number;
        job.sender_name = "Bob Stone";
        job.files = files;
        return job;
    }

    // A missing entry is recorded as a non-fatal failure, and a default LogEntry comes back so
    // that the test can go on with its other checks.
    fax::LogEntry entry(std::int64_t id) {
        auto e = engine->log_entry(id);
        EXPECT_TRUE(e) << "log entry " << id;
        return e.value_or(fax::LogEntry{});
    }

    std::vector<fax::LogEntry> received() {
        // The raw state value 16 is passed as a bound parameter rather than spliced into the
        // filter text.
        return engine->logs({"state = ?", {std::int64_t{16}}});
    }

    // A failed ASSERT here returns only from this helper, not from the calling test.
    void settle() { ASSERT_TRUE(engine->wait_until_idle()); }

    // Members are destroyed in reverse order, so the engine goes first while the clock and
    // listener it was given pointers to still exist.
    os_test::TempFolder folder;
    TestClock clock;
    RecordingListener listener;
    std::unique_ptr<fax::FaxEngine> engine;
};

} // namespace fax_test
