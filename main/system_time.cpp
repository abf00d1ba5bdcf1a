// The system year, read and replaced in UTC.
#include <time.h>

#include <chrono>

#include "module.h"
#include "os/clock.h"

namespace {

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

extern "C" {

// The year's low 16 bits are taken, as the system time holds the year in 16 bits. A moment the
// system time cannot hold (before 1601, after 30827, 29 February in a common year) is not set,
// and a refused setting is not reported.
int setYear(int year) {
  using namespace std::chrono;
  auto now = os::clock().now();
  time_t seconds = system_clock::to_time_t(now);
  auto fraction = now - system_clock::from_time_t(seconds);
  tm utc{};
  gmtime_r(&seconds, &utc);
  int old_year = utc.tm_year + 1900;

  int new_year = year & 0xFFFF;
  bool valid = new_year >= 1601 && new_year <= 30827 &&
               !(utc.tm_mon == 1 && utc.tm_mday == 29 && !is_leap(new_year));
  if (valid) {
    utc.tm_year = new_year - 1900;
    time_t changed = timegm(&utc);
    if (changed != static_cast<time_t>(-1)) os::clock().set(system_clock::from_time_t(changed) + fraction);
  }
  return old_year;
}

}  // extern "C"
