// A fax file written over an earlier one and killed with SIGKILL at many points: the target is
// the old file or the new one whole, and what a killed write leaves is hidden and removed by
// nothing but never read as a fax file.
#include "fax/fax_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kill_rounds.h"
#include "test_support.h"

namespace {

using os_test::TempFolder;

// Pages with a different stripe pattern each, so that no two coded pages are alike.
void write_fax(const std::string& path, int pages) {
    fax::FaxFileWriter writer(path, fax::Resolution::Fine);
    for (int n = 0; n < pages; ++n) {
        fax::FaxPage page(2200);
        for (int y = 0; y < page.rows(); ++y) {
            for (int x = (y * (n + 3)) % 97; x < fax::kPageWidth; x += 97 + n) page.set_black(x, y);
        }
        writer.put_page(page);
    }
    writer.commit();
}

TEST(FaxFileKill, AKilledWriteLeavesTheOldFaxFileOrTheNewOne) {
    TempFolder folder, references;
    const std::string path = folder / "fax0001.tif";
    write_fax(references / "old.tif", 1);
    write_fax(references / "new.tif", 6);
    const std::string old_bytes = os_test::file_bytes(references / "old.tif");
    const std::string new_bytes = os_test::file_bytes(references / "new.tif");

    int old_seen = 0, new_seen = 0, temps_left = 0;
    os_test::KillRounds rounds(
        [&] {
            std::filesystem::remove_all(folder.path());
            std::filesystem::create_directories(folder.path());
            std::ofstream(path, std::ios::binary) << old_bytes;
        },
        [&] { write_fax(path, 6); },
        [&](const os_test::KillRound& round) {
            const std::string bytes = os_test::file_bytes(path);
            const bool is_old = bytes == old_bytes, is_new = bytes == new_bytes;
            ASSERT_TRUE(is_old || is_new) << "round " << round.index << ": a cut fax file of "
                                          << bytes.size() << " bytes";
            old_seen += is_old;
            new_seen += is_new;
            EXPECT_EQ(fax::FaxFileReader(path).page_count(), is_old ? 1 : 6);
            for (const auto& name : os_test::folder_entries(folder.path())) {
                if (name == "fax0001.tif") continue;
                EXPECT_TRUE(round.killed) << name;
                EXPECT_EQ(name.rfind(".fax0001.tif.", 0), 0u) << "round " << round.index << ": " << name;
                ++temps_left;
            }
        });
    const auto summary = rounds.run();
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(old_seen, 0);
    EXPECT_GT(new_seen, 0);
    std::printf("fax file: one write %.2f ms, %d rounds, %d killed mid-write, old %d, new %d, "
                "temporaries left %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, old_seen, new_seen,
                temps_left);
}

}  // namespace
