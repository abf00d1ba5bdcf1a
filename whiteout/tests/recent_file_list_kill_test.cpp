// The editor's profile rewritten for a newly opened page and killed with SIGKILL at many
// points: the profile is the old list or the new one whole, and it reads back either way.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kill_rounds.h"
#include "recent_file_list.h"

namespace {

namespace fs = std::filesystem;

// Builds the exact profile text expected for a list, with keys numbered from File1.
std::string list_text(const std::vector<std::string>& files) {
  std::string text = "[Recent File List]\n";
  for (std::size_t i = 0; i < files.size(); ++i) text += "File" + std::to_string(i + 1) + "=" + files[i] + "\n";
  return text;
}

TEST(RecentFileListKill, AKilledRewriteLeavesTheOldListOrTheNewOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path folder = dir.path().toStdString();
  const std::string profile = (folder / "cvnwhite.ini").string();
  // A long list, so that one rewrite takes a few milliseconds.
  std::vector<std::string> old_files;
  for (int n = 0; n < 999; ++n) old_files.push_back("/srv/docbase/cabinet/folder/page " + std::to_string(n) + ".jpg");
  // The new list puts the new page first and drops the last entry, so it stays at the capacity of
  // 999 passed to RecentFileList.
  std::vector<std::string> new_files = old_files;
  new_files.insert(new_files.begin(), "/srv/docbase/new page.jpg");
  new_files.pop_back();
  const std::string old_text = list_text(old_files), new_text = list_text(new_files);

  int old_seen = 0, new_seen = 0;
  // The first lambda resets the folder with the old profile, the second performs the rewrite and
  // throws if Add reports failure, and the third checks what a round left behind.
  os_test::KillRounds rounds(
      [&] {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(profile, std::ios::binary) << old_text;
      },
      [&] {
        if (!cvnwhite::RecentFileList(999, profile).Add("/srv/docbase/new page.jpg")) throw 1;
      },
      [&](const os_test::KillRound& round) {
        const std::string bytes = os_test::file_bytes(profile);
        const bool is_old = bytes == old_text, is_new = bytes == new_text;
        ASSERT_TRUE(is_old || is_new) << "round " << round.index << ": a cut profile of " << bytes.size() << " bytes";
        old_seen += is_old;
        new_seen += is_new;
        EXPECT_EQ(cvnwhite::RecentFileList(999, profile).files(), is_old ? old_files : new_files);
        // Any file besides the profile may appear only in a killed round, and it must not carry
        // the .ini extension.
        for (const auto& name : os_test::folder_entries(folder.string())) {
          if (name == "cvnwhite.ini") continue;
          EXPECT_TRUE(round.killed) << name;
          EXPECT_FALSE(name.ends_with(".ini")) << "round " << round.index << ": " << name;
        }
      });
  const auto summary = rounds.run();
  EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
  // At least one kill and both outcomes must be seen, so the rounds really cut writes on both
  // sides of the switch.
  EXPECT_GT(summary.killed, 0);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  std::printf("recent file list: one rewrite %.2f ms, %d rounds, %d killed mid-write, old %d, new %d\n",
              summary.write_duration.count() / 1e6, summary.rounds, summary.killed, old_seen, new_seen);
}

}  // namespace
