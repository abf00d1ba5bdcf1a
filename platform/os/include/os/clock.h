// The system clock behind an interface, so that tests run against a clock of their own and
// never change the machine's time.
#pragma once

#include <chrono>
#include <ctime>

namespace os {

class Clock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point now() const = 0;
  // Sets the time; false when refused (no privilege, a moment the system cannot hold).
  virtual bool set(time_point when) = 0;
};

// The machine's real-time clock (clock_gettime / clock_settime).
class SystemClock final : public Clock {
 public:
  time_point now() const override;
  bool set(time_point when) override;
};

// The name under which a host offers its clock to the controls it holds (each control library
// carries its own copy of this layer, so the host's use_clock does not reach it).
inline constexpr const char* kClockServiceName = "os.Clock";

// The moment of a local calendar time (the time zone's rules, daylight saving decided by them).
inline Clock::time_point local_time_point(int year, int month, int day, int hour = 0, int minute = 0,
                                          int second = 0) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The clock in use; the system clock unless a test has put another in place.
Clock& clock();
// Puts `replacement` in place (it must outlive its use); null restores the system clock.
void use_clock(Clock* replacement);

}  // namespace os
