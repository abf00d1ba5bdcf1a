// One wait for a key, with the installed timers and the key-change hook:
// - every wait restarts each timer's countdown;
// - a countdown that runs out calls its function with 0, marks it and starts again;
// - when a key arrives, every function called with 0 in this wait is called once with 1, then
//   the key goes through the key-change hook (its result replaces the key, 0 discards it);
// - a timer result of -1 stops that timer, any other non-zero result is taken as a key.
#pragma once

#include <deque>
#include <optional>

#include "key_source.h"

namespace runtime::detail {

class KeyWait {
 public:
  explicit KeyWait(KeySource& source) : source_(source) {}
  // The key after the hook (0 when the hook discarded it); nullopt when input ended or the
  // application is exiting.
  std::optional<int> next_key();
  int keys_read() const { return keys_read_; }

 private:
  std::optional<int> wait_for_key(std::vector<std::size_t>* fired);
  int deliver(int key, const std::vector<std::size_t>& fired);

  KeySource& source_;
  std::deque<int> pending_;  // keys that timers returned from their call with 1
  int keys_read_ = 0;
};

}  // namespace runtime::detail
