// The print capture killed with SIGKILL at many points while it turns a spooled scan into a
// fax file: the captured fax file is absent or whole, and the next capture finishes the job the
// killed one took, once, without calling it failed.
#include "fax/fax_file.h"
#include "fax/print_capture.h"
#include "kill_rounds.h"
#include "letter_scan.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Names that begin with '.' are left out, so temporary entries do not count as files.
std::vector<std::string> visible_files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& name : os_test::folder_entries(folder.string()))
        if (name.front() != '.') names.push_back(name);
    return names;
}

TEST(PrintCaptureKill, AKilledCaptureLeavesNoCutFaxFileAndTheNextOneFinishesTheJob) {
    os_test::TempFolder dir;
    // The desktop folder points into the temporary folder, so the spool lies there too.
    os_test::ScopedEnv desktop("CORVANE_DESKTOP_DIR", dir / "desktop");
    const std::string scan = dir / "scan.tif";
    write_letter_scan(scan);
    const fs::path spool = fax::printer_spool_folder("Kill Fax");
    std::string job;

    int captured_by_killed = 0, finished_by_next = 0;
    os_test::KillRounds rounds(
        [&] {
            // Each round starts without a desktop folder, so the spool holds only this round's
            // job; printer_spool_folder makes the folders again.
            fs::remove_all(dir / "desktop");
            job = fax::submit_print_job("Kill Fax", scan, "scan.tif");
        },
        [&] { fax::PrintCapture("Kill Fax").process_pending(); },
        [&](const os_test::KillRound& round) {
            const fs::path captured = spool / "captured";
            const std::string fax_name = fs::path(job).stem().string() + ".fmf";
            // A fax file already present means the killed capture wrote it before it died; it must
            // then be whole, with its one page.
            const bool done = fs::exists(captured / fax_name);
            if (done) {
                EXPECT_EQ(fax::FaxFileReader((captured / fax_name).string()).page_count(), 1) << "round " << round.index;
            }
            if (fs::exists(captured)) {
                // Only the one expected fax file may be visible in captured, whether or not the
                // killed capture finished.
                for (const auto& name : visible_files(captured)) EXPECT_EQ(name, fax_name) << "round " << round.index;
            }
            captured_by_killed += done;
            // The next capture takes back what the killed one held and finishes it.
            const int next = fax::PrintCapture("Kill Fax").process_pending();
            finished_by_next += next;
            EXPECT_EQ(fax::FaxFileReader((captured / fax_name).string()).page_count(), 1) << "round " << round.index;
            // No round may mark the job failed, and the spool must end holding only captured, with
            // no .job or .taken- folder left.
            EXPECT_FALSE(fs::exists(spool / "failed")) << "round " << round.index;
            EXPECT_EQ(visible_files(spool), std::vector<std::string>{"captured"}) << "round " << round.index;
        });
    os_test::KillRoundsOptions options;
    options.stepped_rounds = 20;
    options.random_rounds = 4;
    options.shown = [&] { return captured_by_killed > 0 && finished_by_next > 0; };
    const auto summary = rounds.run(options);
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    // Both outcomes must have occurred in the rounds: a fax file made by the killed capture, and a
    // job finished by the next one.
    EXPECT_GT(captured_by_killed, 0);
    EXPECT_GT(finished_by_next, 0);
    std::printf("print capture: one job %.2f ms, %d rounds, %d killed mid-job, fax file made by the killed "
                "capture %d, jobs finished by the next %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, captured_by_killed,
                finished_by_next);
}

}  // namespace
