// The screen loop at a real terminal: a pseudo-terminal stands in for the user's, a child
// process runs the loop on it, and the parent types and checks the terminal's settings.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime_fixture.h"

namespace {

using runtime_test::RuntimeTest;

// A timer of one minute in the child leaves this file when its first minute has passed, so that
// the parent waits for the idle minute itself rather than for a time it hopes is long enough.
std::string minute_marker;
int mark_minute(int reason) {
  if (reason == 0) {
    const int fd = ::open(minute_marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  return 0;
}

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name) slave_ = ::open(name, O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int slave() const { return slave_; }
  void type(const std::string& bytes) const { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  bool canonical() const {
    struct termios settings {};
    ::tcgetattr(slave_, &settings);
    return (settings.c_lflag & ICANON) && (settings.c_lflag & ECHO);
  }
  // Waits until the child has put the terminal into raw mode.
  bool wait_for_raw() const {
    for (int i = 0; i < 6000; ++i) {
      if (!canonical()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

class RuntimeTerminalTest : public RuntimeTest {
 protected:
  // Runs sm_jtop in a child whose standard input is the terminal; the child writes its trace
  // to trace.txt and ends with _exit so that only the runtime itself restores the terminal.
  pid_t start_child(const PseudoTerminal& terminal) {
    app.write("prorun4.lib", "library prorun4\n");
    app.write("start.scr", "size 20 3\nfield name 0 0 10\n");
    runtime::options().minute_ms = 40;
    if (sm_l_open_syslib("prorun4.lib") != 0) return -1;
    const std::string trace_file = app.file("trace.txt");
    minute_marker = app.file("minute.txt");
    const pid_t child = ::fork();
    if (child == 0) {
      install_entry timer = {"m", reinterpret_cast<sm_function>(&mark_minute), 0, SM_RESULT_INT, 1, 0};
      std::int32_t count = 1;
      if (sm_install(SM_INSTALL_TIMER, &timer, &count) != 0) ::_exit(2);
      ::dup2(terminal.slave(), STDIN_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      sm_jtop("start");
      std::ofstream out(trace_file);
      for (const auto& line : runtime::trace()) out << line << "\n";
      out.close();
      ::_exit(0);
    }
    return child;
  }

  std::string child_trace() {
    std::ifstream in(app.file("trace.txt"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(RuntimeTerminalTest, KeysComeRawAndTheTerminalIsRestoredWhenTheLoopEnds) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  ASSERT_TRUE(terminal.canonical());
  const pid_t child = start_child(terminal);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(terminal.wait_for_raw());
  terminal.type("ab\x1b[A\t\x7f");
  // An idle minute (40 ms) passes at the terminal before the last key.
  for (int i = 0; i < 6000 && !std::filesystem::exists(app.file("minute.txt")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  terminal.type("\x1b");  // Esc alone: EXIT
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.canonical());

  const std::string trace = child_trace();
  for (const char* line : {"key: 97\n", "key: 98\n", "key: 283\n", "key: 265\n", "key: 264\n", "idle: 1\n",
                           "key: 259\n", "exit: 0\n"})
    EXPECT_NE(trace.find(line), std::string::npos) << line << " in\n" << trace;
}

TEST_F(RuntimeTerminalTest, ASignalRestoresTheTerminalBeforeTheProcessEnds) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const pid_t child = start_child(terminal);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(terminal.wait_for_raw());
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(terminal.canonical());
}

}  // namespace
