/*
 * Tests the directory and file-time calls, each in its own TempFolder that is removed when the
 * test ends. list_directory reports each entry's name, kind, hidden flag and modification time
 * without following links. set_modification_time and modification_time act on a link itself. The
 * make and remove calls return an errno value, with 0 for success.
 */
#include "os/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "os/file_times.h"
#include "test_support.h"

namespace {

using namespace std::chrono;
using os::EntryKind;
using os_test::TempFolder;
using os_test::write_text;

TEST(ListDirectory, TellsEntriesApartWithoutFollowingLinks) {
  // outside is a second folder, so to_dir points out of the listed folder and its contents must
  // not show up.
  TempFolder folder, outside;
  write_text(folder / "plain.txt", "x");
  write_text(folder / ".hidden", "x");
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::create_directory(folder / ".hiddendir");
  std::filesystem::create_directory_symlink(outside.path(), folder / "to_dir");
  std::filesystem::create_symlink(folder / "plain.txt", folder / "to_file");
  // A dangling link still lists as Link, showing that the kind comes from the entry itself and not
  // from its target.
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");

  auto entries = os::list_directory(folder.path());
  ASSERT_TRUE(entries);
  std::map<std::string, std::pair<EntryKind, bool>> seen;
  // The entries go into a map keyed by name, so the comparison does not depend on the order the
  // listing returns them in.
  for (const auto& entry : *entries) seen[entry.name] = {entry.kind, entry.hidden};
  std::map<std::string, std::pair<EntryKind, bool>> expected = {
      {"plain.txt", {EntryKind::File, false}},   {".hidden", {EntryKind::File, true}},
      {"sub", {EntryKind::Directory, false}},    {".hiddendir", {EntryKind::Directory, true}},
      {"to_dir", {EntryKind::Link, false}},      {"to_file", {EntryKind::Link, false}},
      {"dangling", {EntryKind::Link, false}},
  };
  EXPECT_EQ(seen, expected);
  // A folder that does not exist gives nullopt rather than an empty list.
  EXPECT_EQ(os::list_directory(folder / "missing"), std::nullopt);
}

TEST(FileTimes, SetsAndReadsTheEntryItselfNotALinksTarget) {
  TempFolder folder;
  write_text(folder / "target", "x");
  std::filesystem::create_symlink(folder / "target", folder / "link");
  auto target_time = system_clock::from_time_t(1'000'000'000);
  // The link's time carries 250 ms beyond whole seconds, so equality checks that sub-second
  // precision survives setting and reading it back.
  auto link_time = system_clock::from_time_t(1'100'000'000) + milliseconds(250);
  ASSERT_TRUE(os::set_modification_time(folder / "target", target_time));
  ASSERT_TRUE(os::set_modification_time(folder / "link", link_time));
  // Setting the link's time afterwards must have left the target's time at 1'000'000'000 seconds.
  EXPECT_EQ(os::modification_time(folder / "target"), target_time);
  EXPECT_EQ(os::modification_time(folder / "link"), link_time);

  auto entries = os::list_directory(folder.path());
  ASSERT_TRUE(entries);
  for (const auto& entry : *entries) {
    // The listing carries the same times: the link entry its own, and the only other entry,
    // target, the target's.
    EXPECT_EQ(entry.modified, entry.name == "link" ? link_time : target_time) << entry.name;
  }
  EXPECT_EQ(os::modification_time(folder / "missing"), std::nullopt);
  EXPECT_FALSE(os::set_modification_time(folder / "missing", target_time));
}

TEST(DirectoryCalls, ReportTheErrorNumber) {
  TempFolder folder;
  EXPECT_EQ(os::make_directory(folder / "a"), 0);
  EXPECT_EQ(os::make_directory(folder / "a"), EEXIST);
  // x does not exist, so x/y fails with ENOENT; no parents are created.
  EXPECT_EQ(os::make_directory(folder / "x/y"), ENOENT);
  write_text(folder / "a/f", "x");
  EXPECT_EQ(os::remove_directory(folder / "a"), ENOTEMPTY);
  // remove_file refuses a directory with EISDIR and leaves it in place, so the later
  // remove_directory still succeeds.
  EXPECT_EQ(os::remove_file(folder / "a"), EISDIR);
  EXPECT_EQ(os::remove_file(folder / "a/f"), 0);
  EXPECT_EQ(os::remove_file(folder / "a/f"), ENOENT);
  EXPECT_EQ(os::remove_directory(folder / "a"), 0);
  EXPECT_EQ(os::remove_directory(folder / "a"), ENOENT);

  // Removing a link leaves what it points at.
  TempFolder outside;
  write_text(outside / "keep", "x");
  // The link to a directory is removed with remove_file and not with remove_directory.
  std::filesystem::create_directory_symlink(outside.path(), folder / "link");
  EXPECT_EQ(os::remove_file(folder / "link"), 0);
  EXPECT_TRUE(std::filesystem::exists(outside / "keep"));
}

}  // namespace
