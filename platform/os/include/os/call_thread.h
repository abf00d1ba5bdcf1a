// A thread that runs calls for its owner, one at a time, while the owner waits for each up to a
// limit. A call that outlasts its limit is left to finish on the thread, which is "late" from
// then on: later calls are refused, calls posted run after the late one, and the thread ends by
// itself once they have run. So an owner never waits longer than the limit for a call that may
// never return, such as a driver call waiting for a server that stopped answering.
//
// A call may outlive the owner's wait, so it owns what it uses: it captures values and shared
// pointers, never references into the owner's frame.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace os {

class CallThread {
 public:
  CallThread();
  // Joins the thread when no call is late; otherwise lets it go, to end after the late call
  // and the calls posted behind it.
  ~CallThread();
  CallThread(const CallThread&) = delete;
  CallThread& operator=(const CallThread&) = delete;

  // Runs the call on the thread and waits until it returns or the limit passes. True when it
  // returned in time (an exception it threw is thrown again here); false when the limit passed
  // (the call goes on, and the thread is late) or a call was already late (this one is not run).
  // From a call running on the thread itself, the call runs at once.
  bool Run(std::function<void()> call, std::chrono::milliseconds limit);

  // Queues the call without waiting for it: it runs after the calls before it, the late one
  // included.
  void Post(std::function<void()> call);

  // Whether a call outlasted its limit.
  bool Late() const;

 private:
  struct State;
  static void Loop(std::shared_ptr<State> state);
  void Start();

  std::shared_ptr<State> state_;
  std::thread thread_;
};

// Runs a call that gives a value: the value, or nothing when the limit passed or the thread was
// late already.
template <class Call>
auto RunFor(CallThread& thread, Call call, std::chrono::milliseconds limit)
    -> std::optional<std::invoke_result_t<Call&>> {
  using Result = std::invoke_result_t<Call&>;
  auto result = std::make_shared<std::optional<Result>>();
  if (!thread.Run([call = std::move(call), result]() mutable { result->emplace(call()); }, limit)) {
    return std::nullopt;
  }
  return std::move(*result);
}

}  // namespace os
