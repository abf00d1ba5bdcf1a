/*
 * Tests ChildProcess and find_program against real programs: a shell child that waits for a file
 * the test creates, arguments with spaces and shell characters passed without a shell, and lookups
 * of the test's own binary and of a name found nowhere.
 */
#include "os/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "test_support.h"

namespace {

using os::ChildProcess;

TEST(ChildProcess, RunsWhileTheCallerWatchesItsEnd) {
  // The child ends only once the test lets it.
  os_test::TempFolder folder;
  const std::string go = folder / "go";
  // The shell receives go as $0 and loops until that file exists, then exits with 3.
  auto child = ChildProcess::start({"/bin/sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; exit 3", go});
  ASSERT_TRUE(child.started());
  EXPECT_FALSE(child.has_ended());
  os_test::write_text(go, "");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls for up to 60 seconds; after that, exit_code and wait must both report 3.
  while (!child.has_ended() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(child.exit_code(), 3);
  EXPECT_EQ(child.wait(), 3);
}

TEST(ChildProcess, ArgumentsArriveWholeWithoutAShell) {
  os_test::TempFolder folder;
  const std::string out = folder / "out.txt";
  // The script writes each argument followed by '|' to out, so any splitting or expansion of "my
  // pictures/a b.png" or "$HOME;*" would show in the file.
  auto child = ChildProcess::start({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, "my pictures/a b.png", "$HOME;*"});
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(os_test::read_text(out), "my pictures/a b.png|$HOME;*|");
}

TEST(ChildProcess, ProgramsAreFoundInTheProgramsOwnFolderFirstThenOnPath) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  os_test::ScopedEnv path("PATH", "/usr/bin:/bin");
  EXPECT_EQ(os::find_program(self.filename().string()), self.string());
  EXPECT_FALSE(os::find_program("sh").empty());
  EXPECT_EQ(os::find_program("corvane-no-such-program"), "");
  auto missing = ChildProcess::start({"corvane-no-such-program"});
  EXPECT_FALSE(missing.started());
  // A failed start reports ENOENT and counts as already ended.
  EXPECT_EQ(missing.error(), ENOENT);
  EXPECT_TRUE(missing.has_ended());
}

}  // namespace
