// The sample application run by corvmain, as a person would run it, on its demo key script.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The test process's environment, copied into the spawned program's environment apart from windir.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits on newlines; a trailing newline adds no empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SampleAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both values are macros supplied by the build.
    corvmain_ = CORVMAIN_BIN;  // both from the build
    app_ = SAMPLE_APP_DIR;
    std::string pattern = (fs::temp_directory_path() / "corv_sample_XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the buffer to a unique name and creates that folder, which is
    // why pattern.data() must be writable. ASSERT stops the test if creation fails.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    // Passed to the program as windir; the demo test expects NIVOR.ini to appear here.
    fs::create_directories(work_ / "windir");
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a cleanup failure from throwing out of TearDown.
    fs::remove_all(work_, ignored);
  }

  // The demo script, working in this test's folder, without the year (which would set the
  // clock when run as root).
  std::string demo_keys() {
    std::string keys;
    bool in_year = false;
    for (std::string line : lines_of(read_all(app_ / "demo.keys"))) {
      // Skips from a line starting "# 9 Year" up to the next empty line; that empty line itself is
      // kept.
      if (line.rfind("# 9 Year", 0) == 0) in_year = true;
      if (in_year && line.empty()) in_year = false;
      if (in_year) continue;
      // 17 is the length of "/tmp/corvane-demo". Every occurrence is pointed at this test's demo
      // folder.
      for (std::size_t at; (at = line.find("/tmp/corvane-demo")) != std::string::npos;)
        line.replace(at, 17, (work_ / "demo").string());
      keys += line + "\n";
    }
    return keys;
  }

  // Runs corvmain on the key script; returns its exit status and leaves its trace in log.
  int run(const std::string& keys, std::vector<std::string> arguments) {
    // The temporary stream is flushed and closed at the end of the statement, before the program
    // is spawned.
    std::ofstream(work_ / "keys.txt") << keys;
    std::vector<std::string> args = {corvmain_, "--rt-app=" + app_.string(), "--rt-keys=" + (work_ / "keys.txt").string(),
                                     "--rt-log=" + (work_ / "trace.log").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings in args, so args must stay alive until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The test's windir goes first, and any inherited windir is left out, so the program sees only
    // one.
    std::vector<std::string> env = {"windir=" + (work_ / "windir").string()};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("windir=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdin comes from /dev/null so the program cannot wait on the terminal. Stdout and stderr go
    // to files, and stderr is printed when a test fails.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string out = (work_ / "stdout.txt").string(), err = (work_ / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, corvmain_.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // The trace is read whatever the exit status. A program killed by a signal returns -1.
    log = lines_of(read_all(work_ / "trace.log"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  // Returns log.size() when the line is absent, so comparing against log.size() checks that it is
  // present.
  std::size_t position(const std::string& line) const { return std::find(log.begin(), log.end(), line) - log.begin(); }

  std::string corvmain_;
  fs::path app_, work_;
  std::vector<std::string> log;
};

TEST_F(SampleAppTest, DemoReachesEveryGroupOfInstalledFunctions) {
  // Starts at tzo_start_screen with three arguments, which the first expected line echoes as user,
  // a character count and database.
  ASSERT_EQ(run(demo_keys(), {"--rt-start=tzo_start_screen", "ann", "pw", "db"}), 0) << read_all(work_ / "stderr.txt");
  const std::string demo = (work_ / "demo").string();
  const std::vector<std::string> expected = {
           std::string("print: login: [ann] [2 characters] [db]"),
           "jplcall: key_intercept(1, 'a', 2, 'A')",
           "jplcall: key_intercept(0, '264', 0, ' ')",
           "print: created " + demo + "/pages/new",
           "print: tzo_rmdir returned 0",
           "print: cleaned " + demo + " of demo_* older than 7 days",
           "print: setIniVar returned 1",
           "print: [Demo] Colour = blue",
           "print: tzo_CreateProcess returned 0",
           "print: listed " + demo + "/pages: 1 rows, first " + demo + "/pages/demo_page.txt",
           "print: setWindowPos returned 1",
           "print: int_to_ascii(321) = 'A'",
           "print: modulus(-7, 3) = -1, pdummy = 0",
           "exit: 0",
  };
  for (const auto& line : expected) EXPECT_TRUE(logged(line)) << line;
  EXPECT_TRUE(fs::exists(work_ / "windir" / "NIVOR.ini"));
  EXPECT_TRUE(logged("error: Wrong password."));
  EXPECT_TRUE(logged("close: tzo_screen_locked"));
}

TEST_F(SampleAppTest, IdleMinutesLockTheScreenAndCheckForMessages) {
  // Four idle minutes, a wrong password, the right one, one more idle minute, then PF10. The lock
  // must open between idle minutes 2 and 3, with the message check after minute 3.
  const std::string keys = "idle 4\ntype wrong\nkey XMIT\ntype corvane\nkey XMIT\nidle 1\nkey PF10\n";
  ASSERT_EQ(run(keys, {}), 0) << read_all(work_ / "stderr.txt");
  EXPECT_TRUE(logged("screen: tzo_start_screen"));     // no arguments: the default start screen
  EXPECT_TRUE(logged("print: login: [] [0 characters] []"));
  const std::size_t lock = position("window: tzo_screen_locked");
  ASSERT_LT(lock, log.size());
  EXPECT_LT(position("idle: 2"), lock);                 // after 2 idle minutes
  EXPECT_LT(lock, position("idle: 3"));
  EXPECT_LT(position("idle: 3"), position("jplcall: check_for_messages"));
  EXPECT_TRUE(logged("error: Wrong password."));
  EXPECT_TRUE(logged("close: tzo_screen_locked"));
  EXPECT_TRUE(logged("exit: 0"));
}

}  // namespace
