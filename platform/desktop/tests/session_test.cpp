/*
 * Tests that session_folder takes its path from the fixture's environment setting and makes the
 * folder private (0700). It must throw desktop::Error when a folder others can reach, a symbolic
 * link or a plain file stands in its place.
 */
#include "desktop/session.h"

#include <sys/stat.h>

#include <filesystem>

#include "desktop_fixture.h"

namespace {

namespace fs = std::filesystem;

using SessionFolderTest = DesktopTest;

TEST_F(SessionFolderTest, IsCreatedPrivate) {
  const fs::path folder = desktop::session_folder();
  EXPECT_EQ(folder, desktop());
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // Only the permission bits are compared, and 0700 grants access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(desktop::session_subfolder("windows"), desktop() / "windows");
}

TEST_F(SessionFolderTest, OthersReachableOrForeignFoldersAreRefused) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& at, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"readable by the group", [](const fs::path& at, const fs::path&) { fs::create_directory(at); ::chmod(at.c_str(), 0750); }},
      {"writable by all", [](const fs::path& at, const fs::path&) { fs::create_directory(at); ::chmod(at.c_str(), 0777); }},
      {"a symbolic link", [](const fs::path& at, const fs::path& elsewhere) {
         fs::create_directory(elsewhere);
         ::chmod(elsewhere.c_str(), 0700);
         // The target is itself private, so the refusal comes from the link and not from any mode.
         fs::create_directory_symlink(elsewhere, at);
       }},
      {"a plain file", [](const fs::path& at, const fs::path&) { os_test::write_text(at.string(), "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from nothing, so what the previous case made is removed first.
    fs::remove_all(desktop());
    fs::remove_all(folder_.path() + "/elsewhere");
    c.make(desktop(), folder_.path() + "/elsewhere");
    EXPECT_THROW(desktop::session_folder(), desktop::Error);
  }
}

}  // namespace
