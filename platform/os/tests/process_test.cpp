/*
 * Tests start_process, which runs an argument vector directly and returns an outcome holding an
 * errno-style error and an exit code. With UntilEnd it waits and reports the exit code, or 128
 * plus the signal number for a killed child. With NoWait it returns exit_code -1 at once, and the
 * child must still be reaped once it ends. Each file-writing test works in its own TempFolder.
 */
#include "os/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "test_support.h"

namespace {

using os::start_process;
using os::WaitMode;
using os_test::read_text;
using os_test::TempFolder;

TEST(StartProcess, WaitsAndReportsTheExitCode) {
  auto outcome = start_process({"true"}, WaitMode::UntilEnd);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(outcome.exit_code, 0);
  outcome = start_process({"/bin/sh", "-c", "exit 7"}, WaitMode::UntilEnd);
  EXPECT_EQ(outcome.exit_code, 7);
  // kill -TERM $$ ends the shell with signal 15, so the expected code is 128 + 15 = 143.
  outcome = start_process({"/bin/sh", "-c", "kill -TERM $$"}, WaitMode::UntilEnd);
  EXPECT_EQ(outcome.exit_code, 128 + 15);
}

TEST(StartProcess, PassesArgumentsUntouchedWithoutAShell) {
  TempFolder folder;
  // After the -c script, out becomes $0, and "a b", "$HOME" and "*;" become $1 to $3, each printed
  // followed by '|'.
  std::string out = folder / "out.txt";
  // Shell characters reach the program as they are.
  auto outcome = start_process({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$HOME", "*;"},
                               WaitMode::UntilEnd);
  ASSERT_EQ(outcome.error, 0);
  EXPECT_EQ(read_text(out), "a b|$HOME|*;|");
}

TEST(StartProcess, MissingProgramIsAFailure) {
  // A bare name searched on PATH and an absolute path both report ENOENT. An empty vector or an
  // empty program name fail with some nonzero error.
  EXPECT_EQ(start_process({"corvane-no-such-program"}, WaitMode::UntilEnd).error, ENOENT);
  EXPECT_EQ(start_process({"/no/such/program"}, WaitMode::NoWait).error, ENOENT);
  EXPECT_NE(start_process({}, WaitMode::UntilEnd).error, 0);
  EXPECT_NE(start_process({""}, WaitMode::UntilEnd).error, 0);
}

TEST(StartProcess, ChildGetsNoneOfTheCallersFiles) {
  TempFolder folder;
  // The child shell tests whether the same descriptor number is open in itself; test exits with 1
  // when it is not.
  int fd = ::open((folder / "held").c_str(), O_CREAT | O_WRONLY, 0600);  // inheritable on purpose
  ASSERT_GE(fd, 3);
  auto outcome = start_process({"/bin/sh", "-c", "test -e /proc/self/fd/" + std::to_string(fd)},
                               WaitMode::UntilEnd);
  ::close(fd);
  EXPECT_EQ(outcome.exit_code, 1);
}

bool is_gone(pid_t pid) {
  // A zombie keeps its /proc entry until it is reaped.
  return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

TEST(StartProcess, ChildNotWaitedForIsReapedWhenItEnds) {
  TempFolder folder;
  std::string pid_file = folder / "pid";
  auto outcome = start_process({"/bin/sh", "-c", "echo $$ > \"$0\"", pid_file}, WaitMode::NoWait);
  ASSERT_EQ(outcome.error, 0);
  EXPECT_EQ(outcome.exit_code, -1);
  pid_t pid = 0;
  bool reaped = false;
  // Polls every 10 ms for up to a minute. It first waits until the pid file holds a whole line
  // ending in '\n', then until that pid's /proc entry is gone.
  for (int i = 0; i < 6000 && !reaped; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (std::string text = read_text(pid_file); pid == 0 && !text.empty() && text.back() == '\n') {
      pid = std::atoi(text.c_str());
    }
    reaped = pid > 0 && is_gone(pid);
  }
  EXPECT_TRUE(reaped) << "child " << pid << " still present";
}

}  // namespace
