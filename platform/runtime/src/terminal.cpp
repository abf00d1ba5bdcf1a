#include "terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace runtime::detail {
namespace {

// Plain globals: the signal handler reads them.
volatile sig_atomic_t raw_active = 0;
int raw_fd = -1;
struct termios saved {};
struct termios raw_settings {};
bool handlers_installed = false;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_now() {
  if (raw_active) {
    tcsetattr(raw_fd, TCSAFLUSH, &saved);
    raw_active = 0;
  }
}

void on_signal(int number) {
  restore_now();
  signal(number, SIG_DFL);
  raise(number);
}

// Ctrl-Z: give the shell its terminal back, and take raw mode again on continuing.
void on_stop(int number) {
  const bool was_raw = raw_active != 0;
  restore_now();
  signal(number, SIG_DFL);
  // The handler runs with the signal blocked; let it through so the process stops right here.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, number);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(number);
  signal(number, on_stop);
  if (was_raw && tcsetattr(raw_fd, TCSAFLUSH, &raw_settings) == 0) raw_active = 1;
}

void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  std::atexit(restore_now);
  for (int number : kSignals) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(number, nullptr, &previous);
    // A signal the parent chose to ignore stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
  struct sigaction previous {};
  sigaction(SIGTSTP, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) signal(SIGTSTP, on_stop);
}

}  // namespace

bool Terminal::enter_raw(int fd) {
  if (raw_active) return true;
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return false;
  install_handlers();
  struct termios raw = saved;
  // Keys one at a time, no echo; signals (Ctrl-C) still work.
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON | BRKINT | INPCK | ISTRIP));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_fd = fd;
  raw_settings = raw;
  if (tcsetattr(fd, TCSAFLUSH, &raw) != 0) return false;
  raw_active = 1;
  return true;
}

void Terminal::restore() { restore_now(); }

bool Terminal::is_raw() const { return raw_active != 0; }

Terminal& terminal() {
  static Terminal instance;
  return instance;
}

}  // namespace runtime::detail
