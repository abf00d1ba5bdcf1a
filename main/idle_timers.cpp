// The two idle timers: the runtime calls each once per idle minute with 0 and, after a key
// ends such a wait, once with 1. One opens the screen-lock window, the other runs the
// application's message check, each after its own number of idle minutes in a row.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "module.h"

namespace {

struct IdleTimer {
  const char* flag_variable;
  const char* interval_variable;
  std::int32_t count;
  void (*action)();
};

void open_lock_window() { sm_jwindow("&&tzo_screen_locked"); }
void check_for_messages() { sm_jplcall("check_for_messages"); }

IdleTimer screen_lock = {"global_timeout_flag", "global_timeout_interval", 0, open_lock_window};
IdleTimer message_check = {"global_timeout_messages_flag", "global_timeout_messages_interval", 0,
                           check_for_messages};

// The text's leading decimal integer; text without one is 0.
long leading_integer(const char* text) {
  return text ? std::strtol(text, nullptr, 10) : 0;
}

int tick(IdleTimer& timer, int reason) {
  const char* flag = sm_n_fptr(timer.flag_variable);
  if (flag && flag[0] == 'N') return 0;
  const long interval = leading_integer(sm_n_fptr(timer.interval_variable));
  if (interval == 0) return 0;

  if (timer.count < INT32_MAX) ++timer.count;
  if (reason == 0) {
    // ">=" rather than "==": an interval lowered below the minutes already counted still fires.
    if (interval > 0 && timer.count >= interval) {
      timer.count = 0;
      timer.action();
    }
  } else {
    timer.count = 0;
  }
  return 0;
}

}  // namespace

extern "C" int screen_lock_timer(int reason) { return tick(screen_lock, reason); }
extern "C" int message_check_timer(int reason) { return tick(message_check, reason); }
