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
  auto child = ChildProcess::start({"/bin/sh", "-c", "sleep 0.2; exit 3"});
  ASSERT_TRUE(child.started());
  EXPECT_FALSE(child.has_ended());
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!child.has_ended() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(child.exit_code(), 3);
  EXPECT_EQ(child.wait(), 3);
}

TEST(ChildProcess, ArgumentsArriveWholeWithoutAShell) {
  os_test::TempFolder folder;
  const std::string out = folder / "out.txt";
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
  EXPECT_EQ(missing.error(), ENOENT);
  EXPECT_TRUE(missing.has_ended());
}

}  // namespace
