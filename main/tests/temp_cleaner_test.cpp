#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <thread>

#include <gtest/gtest.h>

#include "installed_test_support.h"
#include "module.h"
#include "os/fake_clock.h"
#include "os/file_times.h"

namespace {

using namespace installed_test;
using std::chrono::system_clock;

// Central European time, with its summer time, given as a rule so no zone database is needed.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

system_clock::time_point local_time(int year, int month, int day, int hour = 12, int minute = 0) {
  tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_isdst = -1;
  return system_clock::from_time_t(mktime(&parts));
}

class TempCleanerTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    tzset();
  }
  void TearDown() override {
    ApplicationTest::TearDown();
    zone.reset();
    tzset();
  }
  void make_file(const std::string& path, system_clock::time_point when) {
    write_text(path, "x");
    ASSERT_TRUE(os::set_modification_time(path, when));
  }
  void clean(const std::string& prefix, int limit) {
    cleanTempDirectory(c_arg(dir), c_arg(prefix), limit);
  }

  std::optional<ScopedEnv> zone{std::in_place, "TZ", kZone};
  os::FakeClock clock;
  os::ScopedClock clock_guard{clock};
  TempFolder temp;
  std::string dir = temp.path();
};

TEST_F(TempCleanerTest, AgeIsCountedInCalendarDays) {
  struct Case {
    system_clock::time_point today;
    system_clock::time_point created;
    int limit;
    bool removed;
  };
  const Case cases[] = {
      // The 1st after a month of 31 days: the 25th is 7 days back, the 24th 8.
      {local_time(2024, 2, 1), local_time(2024, 1, 24), 7, true},
      {local_time(2024, 2, 1), local_time(2024, 1, 25), 7, false},
      {local_time(2024, 2, 1), local_time(2024, 1, 26), 7, false},
      // After February of a leap year the 25th is only 5 days back.
      {local_time(2024, 3, 1), local_time(2024, 2, 22), 7, true},
      {local_time(2024, 3, 1), local_time(2024, 2, 25), 7, false},
      // Across a year end.
      {local_time(2024, 1, 1), local_time(2023, 12, 24), 7, true},
      {local_time(2024, 1, 1), local_time(2023, 12, 25), 7, false},
      // Local dates, not 24-hour periods: late yesterday is a day old early today.
      {local_time(2024, 5, 10, 0, 10), local_time(2024, 5, 9, 23, 50), 0, true},
      {local_time(2024, 5, 10, 23, 50), local_time(2024, 5, 10, 0, 10), 0, false},
      // Across the change to summer time (31 March 2024).
      {local_time(2024, 4, 1, 0, 30), local_time(2024, 3, 31, 0, 30), 0, true},
      // A negative limit makes today's entries old; a huge one keeps everything.
      {local_time(2024, 5, 10), local_time(2024, 5, 10), -1, true},
      {local_time(2024, 5, 10), local_time(1990, 1, 1), INT_MAX, false},
      // Entries from the future are never old.
      {local_time(2024, 5, 10), local_time(2024, 6, 10), 0, false},
  };
  for (const Case& c : cases) {
    std::string path = dir + "/tmp_case";
    make_file(path, c.created);
    clock = os::FakeClock(c.today);
    clean("tmp_", c.limit);
    EXPECT_EQ(!fs::exists(path), c.removed)
        << system_clock::to_time_t(c.today) << " " << system_clock::to_time_t(c.created) << " " << c.limit;
    fs::remove(path);
  }
}

TEST_F(TempCleanerTest, RemovesOldPrefixedFilesAndEmptiesOldPrefixedFolders) {
  auto today = local_time(2024, 6, 1);
  auto old = local_time(2024, 5, 1);
  auto recent = local_time(2024, 5, 30);
  clock = os::FakeClock(today);

  make_file(dir + "/tmp_old.txt", old);
  make_file(dir + "/tmp_recent.txt", recent);
  make_file(dir + "/other_old.txt", old);
  make_file(dir + "/TMP_case.txt", old);  // the prefix is compared case-sensitively
  make_file(dir + "/tmp_old_dir/a.txt", recent);  // every plain file of an old folder goes
  make_file(dir + "/tmp_old_dir/b.txt", old);
  make_file(dir + "/tmp_recent_dir/a.txt", old);
  make_file(dir + "/tmp_nested/a.txt", old);
  make_file(dir + "/tmp_nested/sub/deep.txt", old);
  make_file(dir + "/tmp_hidden_inside/.keep", old);
  make_file(dir + "/.tmp_hidden_dir/a.txt", old);  // hidden folders are cleaned too
  for (const char* folder : {"tmp_old_dir", "tmp_nested", "tmp_nested/sub", "tmp_hidden_inside", ".tmp_hidden_dir"}) {
    ASSERT_TRUE(os::set_modification_time(dir + "/" + folder, old));
  }
  ASSERT_TRUE(os::set_modification_time(dir + "/tmp_recent_dir", recent));

  clean("tmp_", 7);

  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    left.push_back(fs::relative(entry.path(), dir).string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".tmp_hidden_dir", ".tmp_hidden_dir/a.txt", "TMP_case.txt",
                                            "other_old.txt", "tmp_hidden_inside", "tmp_hidden_inside/.keep",
                                            "tmp_nested", "tmp_nested/sub", "tmp_nested/sub/deep.txt",
                                            "tmp_recent.txt", "tmp_recent_dir", "tmp_recent_dir/a.txt"}));
}

TEST_F(TempCleanerTest, EmptyPrefixCleansEverythingOldButHiddenFilesAndTheFolderItself) {
  auto old = local_time(2024, 1, 1);
  clock = os::FakeClock(local_time(2024, 6, 1));
  make_file(dir + "/a.txt", old);
  make_file(dir + "/.hidden", old);
  make_file(dir + "/sub/b.txt", old);
  ASSERT_TRUE(os::set_modification_time(dir + "/sub", old));
  ASSERT_TRUE(os::set_modification_time(dir, old));

  clean("", 7);

  EXPECT_TRUE(fs::is_directory(dir));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{".hidden"});
}

TEST_F(TempCleanerTest, LinksAreRemovedThemselvesAndNeverFollowed) {
  TempFolder outside;
  auto old = local_time(2024, 1, 1);
  clock = os::FakeClock(local_time(2024, 6, 1));
  make_file(outside / "precious.txt", old);
  make_file(outside / "inner/deep.txt", old);
  ASSERT_TRUE(os::set_modification_time(outside / "inner", old));

  fs::create_directory_symlink(outside.path(), dir + "/tmp_link_to_folder");
  fs::create_symlink(outside / "precious.txt", dir + "/tmp_link_to_file");
  fs::create_directory(dir + "/tmp_folder");
  fs::create_directory_symlink(outside / "inner", dir + "/tmp_folder/link_inside");
  for (const char* entry : {"tmp_link_to_folder", "tmp_link_to_file", "tmp_folder/link_inside", "tmp_folder"}) {
    ASSERT_TRUE(os::set_modification_time(dir + "/" + entry, old));
  }

  clean("", 7);

  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(read_text(outside / "precious.txt"), "x");
  EXPECT_EQ(read_text(outside / "inner/deep.txt"), "x");
}

// Someone who may write in the folder swaps an old folder of it for a link to another folder,
// over and over, while it is cleaned: the other folder's files are never reached.
TEST_F(TempCleanerTest, AFolderSwappedForALinkWhileItIsCleanedIsNotFollowed) {
  TempFolder outside;
  const auto today = local_time(2024, 6, 1);
  clock = os::FakeClock(today);
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir_fd, 0);
  write_text(outside / "precious.txt", "x");
  int round = 0;
  for (; round < 1000 && fs::exists(outside / "precious.txt"); ++round) {
    std::error_code ignored;
    fs::remove_all(dir + "/tmp_swapped", ignored);
    fs::remove(dir + "/link", ignored);
    fs::create_directory(dir + "/tmp_swapped");
    ASSERT_TRUE(os::set_modification_time(dir + "/tmp_swapped", local_time(2024, 1, 1)));
    // The link itself is new, so under the folder's name it is no old file to remove.
    fs::create_directory_symlink(outside.path(), dir + "/link");
    ASSERT_TRUE(os::set_modification_time(dir + "/link", today));

    std::atomic<bool> cleaning{true};
    std::thread swapper([&] {
      while (cleaning) ::renameat2(dir_fd, "tmp_swapped", dir_fd, "link", RENAME_EXCHANGE);
    });
    clean("tmp_", 7);
    cleaning = false;
    swapper.join();
  }
  ::close(dir_fd);
  EXPECT_EQ(read_text(outside / "precious.txt"), "x") << "followed the link in round " << round;
}

TEST_F(TempCleanerTest, RefusesAnEmptyOrOverlongDirectoryAndAMissingOne) {
  auto old = local_time(2024, 1, 1);
  clock = os::FakeClock(local_time(2024, 6, 1));
  make_file(dir + "/tmp_a", old);
  std::string saved_cwd = fs::current_path();
  fs::current_path(dir);
  cleanTempDirectory(c_arg(""), c_arg(""), 0);  // not the root
  cleanTempDirectory(c_arg(std::string(1100, 'd')), c_arg(""), 0);
  cleanTempDirectory(c_arg(dir + "/missing"), c_arg(""), 0);
  fs::current_path(saved_cwd);
  EXPECT_TRUE(fs::exists(dir + "/tmp_a"));
}

}  // namespace
