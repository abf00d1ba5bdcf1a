// A property file save killed with SIGKILL at many points leaves the old file or the new one,
// and the file loads either way.
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "automation/property_bag.h"
#include "kill_rounds.h"
#include "temp_dir.h"

namespace automation {
namespace {

// Makes 300 properties, each a value of about 510 characters, so one save writes roughly 150 KB.
// That gives the kill rounds a write long enough to interrupt, which the summary check on killed
// rounds requires. "Generation" records which bag a loaded file came from.
PropertyBag bag_of(const std::string& generation) {
    PropertyBag bag;
    for (int n = 0; n < 300; ++n) {
        bag.write("Property" + std::to_string(n),
                  Variant(generation + " value " + std::to_string(n) + std::string(500, 'x')));
    }
    bag.write("Generation", Variant(generation));
    return bag;
}

TEST(PropertyFileKill, AKilledSaveLeavesTheOldFileOrTheNewOne) {
    TempDir dir;
    const std::filesystem::path file = dir / "date.props";
    const PropertyBag old_bag = bag_of("old"), new_bag = bag_of("new");
    // The files a finished save leaves, each written whole beside the test folder.
    TempDir references;
    old_bag.save_file(references / "old");
    new_bag.save_file(references / "new");
    const std::string old_text = os_test::file_bytes((references / "old").string());
    const std::string new_text = os_test::file_bytes((references / "new").string());
    // If both saves gave the same bytes, a round could not tell which outcome it left.
    ASSERT_NE(old_text, new_text);

    int old_seen = 0, new_seen = 0;
    // Takes three steps: the setup run before each round, the save that may be killed, and the
    // check run on what the round left.
    os_test::KillRounds rounds(
        [&] {
            // Each round starts from `dir` holding the old file alone, so leftovers from an
            // earlier killed round never reach a later check.
            std::filesystem::remove_all(dir.path());
            std::filesystem::create_directories(dir.path());
            std::filesystem::copy_file(references / "old", file);
        },
        [&] { new_bag.save_file(file); },
        [&](const os_test::KillRound& round) {
            // Compared byte for byte rather than only loaded, so a truncated file that still
            // parsed would still fail.
            const std::string bytes = os_test::file_bytes(file.string());
            const bool is_old = bytes == old_text, is_new = bytes == new_text;
            ASSERT_TRUE(is_old || is_new) << "round " << round.index << ": a cut property file of "
                                          << bytes.size() << " bytes";
            old_seen += is_old;
            new_seen += is_new;
            // Besides matching the bytes, the file must load and report the generation it holds.
            EXPECT_EQ(PropertyBag::load_file(file).read("Generation")->to_string(),
                      is_old ? "old" : "new");
            // Any entry other than the file itself is something the save left behind. It is
            // allowed only in a killed round, and it must be named "date.props." followed by
            // something; rfind at position 0 tests that prefix.
            for (const auto& name : os_test::folder_entries(dir.path().string())) {
                if (name == "date.props") continue;
                EXPECT_TRUE(round.killed) << name;
                EXPECT_EQ(name.rfind("date.props.", 0), 0u) << name;
            }
        });
    // The test passes only if every check passed, at least one round was killed, and both outcomes
    // occurred at least once.
    const auto summary = rounds.run();
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(old_seen, 0);
    EXPECT_GT(new_seen, 0);
    // write_duration counts nanoseconds; dividing by 1e6 prints milliseconds.
    std::printf("property file: one write %.2f ms, %d rounds, %d killed mid-write, old %d, new %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, old_seen,
                new_seen);
}

}  // namespace
}  // namespace automation
