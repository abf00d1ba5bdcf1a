/*
 * Checks the directory calls against real folders. mkdirs builds a path one component at a time
 * and reports the first component it could not create in the runtime trace. tzo_rmdir removes only
 * empty directories. listDirectory writes the paths of a folder's entries into successive
 * occurrences of a field. Each test runs from a fresh current directory set by the fixture, so
 * relative names such as "C:" resolve inside the test's own folder.
 */
#include <gtest/gtest.h>

#include "installed_test_support.h"
#include "module.h"

namespace {

using namespace installed_test;

// Runs in a temporary current directory, so that relative paths (and "C:" as a drive) land in it.
class DirectoriesTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    // The previous directory is saved before switching so that TearDown can restore it; without
    // that, later tests in the same process would keep running inside this test's folder.
    old_cwd = fs::current_path();
    fs::current_path(work.path());
  }
  void TearDown() override {
    fs::current_path(old_cwd);
    ApplicationTest::TearDown();
  }
  // Members are built before SetUp runs, so this folder already exists when the current directory
  // moves into it.
  TempFolder work;
  fs::path old_cwd;
};

TEST_F(DirectoriesTest, MkdirsCreatesEveryMissingDirectoryAfterTheFirstComponent) {
  // mkdirs does not create the first component, so "C:" must already exist as an ordinary
  // directory for the first case to succeed.
  fs::create_directory("C:");  // the drive
  fs::create_directory("a");
  struct Case {
    std::string path;
    std::vector<std::string> created;
  };
  // The repeated path shows that existing directories are not an error. "a/b/c" creates only a/b
  // and a/b/c because "a" exists already. A backslash is not a separator, and a trailing slash
  // adds no empty component.
  const Case cases[] = {
      {"C:/x/y/z", {"C:/x", "C:/x/y", "C:/x/y/z"}},
      {"C:/x/y/z", {"C:/x/y/z"}},  // a second call succeeds again
      {work / "abs/p/q", {work / "abs", work / "abs/p", work / "abs/p/q"}},
      {"a/b/c", {"a/b", "a/b/c"}},
      {"abc", {"abc"}},
      {"back\\slash\\name", {"back\\slash\\name"}},  // one component
      {"a/trailing/", {"a/trailing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(mkdirs(c_arg(c.path)), 0);
    for (const std::string& created : c.created) EXPECT_TRUE(fs::is_directory(created)) << created;
  }
  // Success writes nothing to the trace; only failures do.
  EXPECT_TRUE(runtime::trace().empty());
}

TEST_F(DirectoriesTest, MkdirsReportsTheFailingComponentAndKeepsWhatItMade) {
  struct Case {
    std::string path;
    std::string message;
  };
  // Each message names the path only up to the failing component. For "D:/x/y" that is "D:/x",
  // because no "D:" exists here. For "file/x/y" it is "file/x", because file is a regular file.
  const Case cases[] = {
      {"missing/b", "error: Error 2 creating directory: missing/b. Please call support for help."},
      {"D:/x/y", "error: Error 2 creating directory: D:/x. Please call support for help."},
      {"file/x/y", "error: Error 20 creating directory: file/x. Please call support for help."},
  };
  // Written before the loop so that the third case finds "file" as an ordinary file rather than
  // missing.
  write_text(work / "file", "not a directory");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    runtime::clear_trace();
    EXPECT_EQ(mkdirs(c_arg(c.path)), -1);
    EXPECT_EQ(runtime::trace(), std::vector<std::string>{c.message});
  }
  fs::create_directory("half");
  // A 300-character name fails at that component after half/new has been made, and the last check
  // shows that what was made before the failure stays in place.
  std::string too_long(300, 'n');
  runtime::clear_trace();
  EXPECT_EQ(mkdirs(c_arg("half/new/" + too_long + "/z")), -1);
  EXPECT_EQ(runtime::trace(), std::vector<std::string>{"error: Error 36 creating directory: half/new/" +
                                                       too_long + ". Please call support for help."});
  EXPECT_TRUE(fs::is_directory("half/new"));
}

TEST_F(DirectoriesTest, RmdirRemovesOnlyAnEmptyDirectory) {
  fs::create_directories("full/inner");
  fs::create_directory("empty");
  // tzo_rmdir returns 0 on success and -1 both for a non-empty and for a missing directory, and
  // unlike mkdirs it leaves the trace empty.
  EXPECT_EQ(tzo_rmdir(c_arg("empty")), 0);
  EXPECT_FALSE(fs::exists("empty"));
  EXPECT_EQ(tzo_rmdir(c_arg("full")), -1);
  EXPECT_EQ(tzo_rmdir(c_arg("missing")), -1);
  EXPECT_TRUE(fs::exists("full/inner"));
  EXPECT_TRUE(runtime::trace().empty());
}

TEST_F(DirectoriesTest, ListDirectoryWritesThePlainFilesIntoTheFieldsOccurrences) {
  TempFolder outside;
  std::string dir = work / "list";
  write_text(dir + "/one.txt", "1");
  write_text(dir + "/two.tif", "2");
  write_text(dir + "/.hidden", "h");
  fs::create_directory(dir + "/subdir");
  // Of a hidden file, a subdirectory, a symbolic link to a directory and two visible files, only
  // the link and the visible files are expected in the listing.
  fs::create_directory_symlink(outside.path(), dir + "/linked");
  runtime::set_variable("files", "stale");
  // These stale values show which occurrences the call overwrites: occurrences 1 to 3 get paths,
  // the fourth reads empty and the fifth keeps its old text.
  sm_i_putfield("files", 5, "stale5");

  // A trailing slash on the directory gives the same paths, so names are joined without a doubled
  // separator.
  for (std::string given : {dir, dir + "/"}) {
    SCOPED_TRACE(given);
    listDirectory(c_arg(given), c_arg("files"));
    std::vector<std::string> listed = field_values("files", 3);
    // Sorted because the order of directory entries is not fixed.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{dir + "/linked", dir + "/one.txt", dir + "/two.tif"}));
    EXPECT_EQ(runtime::field_text("files", 4), "");
    EXPECT_EQ(runtime::field_text("files", 5), "stale5");  // later occurrences keep their contents
  }
}

TEST_F(DirectoriesTest, ListDirectoryWritesTheOnlyFileAndNothingForAMissingDirectory) {
  std::string dir = work / "single";
  write_text(dir + "/only.txt", "1");
  listDirectory(c_arg(dir), c_arg("files"));
  EXPECT_EQ(runtime::field_text("files", 1), dir + "/only.txt");

  runtime::set_variable("other", "kept");
  // A missing directory and a name longer than the internal pattern buffer both leave the field
  // untouched, so "kept" survives in occurrence 1.
  listDirectory(c_arg(work / "nowhere"), c_arg("other"));
  listDirectory(c_arg(std::string(1100, 'x')), c_arg("other"));  // longer than the pattern buffer
  EXPECT_EQ(runtime::field_text("other", 1), "kept");
}

}  // namespace
