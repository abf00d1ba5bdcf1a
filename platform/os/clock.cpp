/*
 * Gives the process one replaceable clock. clock() returns the current one, which is the system
 * clock until use_clock installs another; use_clock(nullptr) brings the system clock back.
 */
#include "os/clock.h"

#include <time.h>

namespace os {

namespace {
SystemClock system_clock;
Clock* current = &system_clock;
}  // namespace

Clock::time_point SystemClock::now() const { return std::chrono::system_clock::now(); }

bool SystemClock::set(time_point when) {
  using namespace std::chrono;
  auto since = when.time_since_epoch();
  // floor keeps tv_nsec non-negative before the epoch: -1.5 s gives tv_sec -2 and tv_nsec
  // 500000000.
  auto whole = floor<seconds>(since);
  timespec value{};
  value.tv_sec = static_cast<time_t>(whole.count());
  value.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(since - whole).count());
  return ::clock_settime(CLOCK_REALTIME, &value) == 0;
}

Clock& clock() { return *current; }

void use_clock(Clock* replacement) { current = replacement ? replacement : &system_clock; }

}  // namespace os
