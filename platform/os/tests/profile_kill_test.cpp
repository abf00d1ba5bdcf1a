// A profile write killed with SIGKILL at many points leaves the old file or the new one, and
// what a killed write leaves beside it is never read as the profile.
#include "os/profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kill_rounds.h"
#include "test_support.h"

namespace {

using os_test::ScopedEnv;
using os_test::TempFolder;
using os_test::write_text;

// A profile large enough that one write takes a few milliseconds.
std::string big_profile(const std::string& scratch) {
  std::string text = "; settings of the main program\r\n[Paths]\r\nScratch=" + scratch + "\r\n";
  for (int section = 0; section < 40; ++section) {
    text += "[Section" + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 50; ++key) {
      text += "Key" + std::to_string(key) + "=value of key " + std::to_string(key) + " in " +
              std::to_string(section) + "\r\n";
    }
  }
  return text;
}

TEST(ProfileKill, AKilledWriteLeavesTheOldFileOrTheNewOneWhole) {
  TempFolder windows;
  ScopedEnv windir("windir", windows.path());
  const std::string file = windows / "NIVOR.ini";
  const std::string old_text = big_profile("/tmp/old-scratch");
  const std::string new_text = big_profile("/srv/new-scratch");

  int old_seen = 0, new_seen = 0, temps_left = 0;
  os_test::KillRounds rounds(
      [&] {
        std::filesystem::remove_all(windows.path());
        write_text(file, old_text);
      },
      [&] {
        if (!os::profile::write("Paths", "Scratch", "/srv/new-scratch", "NIVOR.ini")) throw 1;
      },
      [&](const os_test::KillRound& round) {
        const std::string bytes = os_test::file_bytes(file);
        const bool is_old = bytes == old_text, is_new = bytes == new_text;
        ASSERT_TRUE(is_old || is_new) << "round " << round.index << ": a cut profile of "
                                      << bytes.size() << " bytes";
        old_seen += is_old;
        new_seen += is_new;
        EXPECT_EQ(os::profile::read("Paths", "Scratch", "NIVOR.ini"),
                  is_old ? "/tmp/old-scratch" : "/srv/new-scratch");
        for (const auto& name : os_test::folder_entries(windows.path())) {
          if (name == "NIVOR.ini") continue;
          // Only a killed write leaves its temporary, under a name no reader asks for.
          EXPECT_TRUE(round.killed) << name;
          EXPECT_EQ(name.rfind("NIVOR.ini.", 0), 0u) << name;
          ++temps_left;
        }
        // The next run's write is not disturbed by what the killed one left.
        ASSERT_TRUE(os::profile::write("Paths", "Scratch", "/next", "NIVOR.ini"));
        EXPECT_EQ(os::profile::read("Paths", "Scratch", "NIVOR.ini"), "/next");
        EXPECT_EQ(os::profile::read("Section39", "Key49", "NIVOR.ini"), "value of key 49 in 39");
      });
  const auto summary = rounds.run();
  EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
  EXPECT_GT(summary.killed, 0);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  std::printf("profile: one write %.2f ms, %d rounds, %d killed mid-write, old %d, new %d, "
              "temporaries left %d\n",
              summary.write_duration.count() / 1e6, summary.rounds, summary.killed, old_seen,
              new_seen, temps_left);
}

}  // namespace
