// A new file in a numbered series: the first free name, an existing file never replaced, and
// nothing left behind when no name is free or the folder cannot be written.
#include "os/whole_file.h"

#include <gtest/gtest.h>

#include "kill_rounds.h"
#include "test_support.h"

namespace {

using os::NewWholeFile;
using os_test::TempFolder;
using os_test::write_text;

TEST(NewWholeFile, TakesTheFirstFreeNameAndReplacesNothing) {
  TempFolder folder;
  write_text(folder / "Letter 1.docx", "first");
  write_text(folder / "Letter 2.docx", "second");
  const auto name = [&](int n) { return folder / ("Letter " + std::to_string(n) + ".docx"); };

  const NewWholeFile third = os::write_new_whole_file(name, 10, "third");
  ASSERT_EQ(third.status, NewWholeFile::Status::Written);
  EXPECT_EQ(third.path, folder / "Letter 3.docx");
  EXPECT_EQ(os_test::file_bytes(third.path), "third");
  EXPECT_EQ(os_test::file_bytes(folder / "Letter 1.docx"), "first");
  EXPECT_EQ(os_test::file_bytes(folder / "Letter 2.docx"), "second");

  const NewWholeFile none = os::write_new_whole_file(name, 3, "fourth");
  EXPECT_EQ(none.status, NewWholeFile::Status::NoFreeName);
  EXPECT_EQ(os_test::folder_entries(folder.path()),
            (std::vector<std::string>{"Letter 1.docx", "Letter 2.docx", "Letter 3.docx"}));
}

TEST(NewWholeFile, AFolderThatCannotBeWrittenFailsWithItsReason) {
  TempFolder folder;
  const NewWholeFile failed =
      os::write_new_whole_file([&](int n) { return folder / ("missing/" + std::to_string(n)); }, 5, "x");
  EXPECT_EQ(failed.status, NewWholeFile::Status::Failed);
  EXPECT_EQ(failed.error, ENOENT);
  EXPECT_TRUE(os_test::folder_entries(folder.path()).empty());
}

}  // namespace
