/*
 * Runs one key wait over a KeySource. wait_for_key counts time only from the events the source
 * reports, fires due timers with reason 0 and records which fired. deliver() then calls those
 * timers with reason 1, queues any keys they return and passes the key through the key-change
 * hook. Later next_key calls hand out queued keys before the source is read again.
 */
#include "key_wait.h"

#include <algorithm>

#include "runtime_state.h"
#include "trace.h"

namespace runtime::detail {
namespace {

// Stopped timers and indexes past the list give 0 without a call.
int call_timer(std::size_t index, int reason) {
  auto& timers = state().installs.timers();
  if (index >= timers.size() || timers[index].stopped) return 0;
  const int result = reinterpret_cast<int (*)(int)>(timers[index].function)(reason);
  // The function may have installed timers; look the record up again.
  if (result == -1 && index < state().installs.timers().size()) state().installs.timers()[index].stopped = true;
  return result;
}

// Timers may be installed or forgotten by the functions the wait calls.
bool running(std::size_t index) {
  const auto& timers = state().installs.timers();
  return index < timers.size() && !timers[index].stopped;
}

}  // namespace

std::optional<int> KeyWait::next_key() {
  if (!pending_.empty()) {
    const int key = pending_.front();
    pending_.pop_front();
    // Queued keys skip the source and the timers, but still go through the count, the trace and
    // the hook.
    return deliver(key, {});
  }
  std::vector<std::size_t> fired;
  auto key = wait_for_key(&fired);
  if (!key) return std::nullopt;
  return deliver(*key, fired);
}

std::optional<int> KeyWait::wait_for_key(std::vector<std::size_t>* fired) {
  RuntimeState& s = state();
  const long long minute = std::max(1, s.options.minute_ms);
  const std::size_t count = s.installs.timers().size();  // timers installed meanwhile start next wait
  std::vector<long long> period(count), due(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TimerFunction& timer = s.installs.timers()[i];
    // Periods are fixed for this wait, and each timer first fires one period after the wait
    // starts.
    period[i] = timer_unit_ms(timer.unit, static_cast<int>(minute)) * timer.interval;
    due[i] = period[i];
  }
  // now counts the milliseconds reported in this wait; next_minute is when the next idle minute is
  // traced.
  long long now = 0, next_minute = minute;
  int idle_minutes = 0;
  std::optional<int> key;
  while (!key) {
    if (s.exit_requested) return std::nullopt;
    long long deadline = next_minute;
    for (std::size_t i = 0; i < count; ++i)
      if (running(i)) deadline = std::min(deadline, due[i]);
    // With a minute of 60000 and one timer every 5000 ms, the source is asked for 5000 ms. The
    // timer fires at now 5000 and is due again at 10000.
    const KeyEvent event = source_.next(std::max(0LL, deadline - now));
    if (event.kind == KeyEvent::Kind::End) return std::nullopt;
    if (event.kind == KeyEvent::Kind::Key) {
      key = event.key;
      break;
    }
    now += event.elapsed_ms;
    // One long Elapsed may cover several minutes, and each is traced in turn.
    while (next_minute <= now) {
      trace("idle", std::to_string(++idle_minutes));
      next_minute += minute;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!running(i) || due[i] > now) continue;
      const int result = call_timer(i, 0);
      if (std::find(fired->begin(), fired->end(), i) == fired->end()) fired->push_back(i);
      due[i] = now + period[i];
      // Only the first key a timer returns is kept, but the remaining due timers are still called.
      if (result != 0 && result != -1 && !key) key = result;
      if (s.exit_requested) return std::nullopt;
    }
  }
  return key;
}

int KeyWait::deliver(int key, const std::vector<std::size_t>& fired) {
  ++keys_read_;
  trace("key", std::to_string(key));
  std::vector<std::size_t> in_order = fired;
  // Reason-1 calls go in timer index order, not in firing order.
  std::sort(in_order.begin(), in_order.end());
  for (std::size_t index : in_order) {
    const int result = call_timer(index, 1);
    if (result != 0 && result != -1) pending_.push_back(result);
  }
  if (sm_function hook = state().installs.hook(SM_INSTALL_KEYCHANGE))
    key = reinterpret_cast<int (*)(int)>(hook)(key);
  return key;
}

}  // namespace runtime::detail
