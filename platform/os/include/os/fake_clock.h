// A clock for tests: it reads what it was told and records what it was set to, leaving the
// machine's clock alone.
#pragma once

#include <vector>

#include "os/clock.h"

namespace os {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(time_point start = time_point()) : current_(start) {}
  time_point now() const override { return current_; }
  bool set(time_point when) override {
    settings_.push_back(when);
    if (refuse_) return false;
    current_ = when;
    return true;
  }
  void advance(std::chrono::system_clock::duration step) { current_ += step; }
  void refuse_settings(bool refuse) { refuse_ = refuse; }
  // Every moment `set` was asked for, refused ones too.
  const std::vector<time_point>& settings() const { return settings_; }

 private:
  time_point current_;
  bool refuse_ = false;
  std::vector<time_point> settings_;
};

// Puts a clock in place for the lifetime of the guard.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& replacement) { use_clock(&replacement); }
  ~ScopedClock() { use_clock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace os
