/*
 * Checks that a ScopedClock routes os::clock() to a FakeClock while the guard lives, that the fake
 * records every set request including one it refuses, and that the real clock is back once the
 * guard is gone.
 */
#include "os/clock.h"

#include <gtest/gtest.h>

#include "os/fake_clock.h"

namespace {

using namespace std::chrono;

TEST(Clock, AFakeClockStandsInWhileItsGuardLives) {
  auto start = system_clock::from_time_t(1'700'000'000);
  os::FakeClock fake(start);
  {
    os::ScopedClock guard(fake);
    EXPECT_EQ(os::clock().now(), start);
    EXPECT_TRUE(os::clock().set(start + hours(24)));
    EXPECT_EQ(os::clock().now(), start + hours(24));
    fake.refuse_settings(true);
    EXPECT_FALSE(os::clock().set(start));
    EXPECT_EQ(os::clock().now(), start + hours(24));
  }
  // Both requests are recorded, although only the first one changed the time.
  EXPECT_EQ(fake.settings(), (std::vector<system_clock::time_point>{start + hours(24), start}));
  // The real clock is back (and is never set by a test).
  const system_clock::time_point before = system_clock::now();
  const system_clock::time_point now = os::clock().now();
  // Brackets os::clock().now() between two system_clock readings to show that it now reads the
  // real clock.
  EXPECT_LE(before, now);
  EXPECT_LE(now, system_clock::now());
}

}  // namespace
