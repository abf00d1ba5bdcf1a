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

  // A call begun and not waited for yet: Begin queues it, Await waits for it up to a limit as
  // Run does (a call that outlasts it makes the thread late). Nothing for Begin on a late
  // thread (Await then answers false).
  struct Pending;
  std::shared_ptr<Pending> Begin(std::function<void()> call);
  bool Await(const std::shared_ptr<Pending>& pending, std::chrono::milliseconds limit);

  // Whether a call outlasted its limit.
  bool Late() const;
  // Whether the caller is a call running on the thread.
  bool OnThread() const { return thread_.joinable() && thread_.get_id() == std::this_thread::get_id(); }

 private:
  struct State;
  static void Loop(std::shared_ptr<State> state);
  void Start();

  std::shared_ptr<State> state_;
  std::thread thread_;
};

// A call begun that gives a value, and the value once it has run.
template <class Result>
struct Begun {
  std::shared_ptr<CallThread::Pending> pending;
  std::shared_ptr<std::optional<Result>> result;
};

template <class Call>
Begun<std::invoke_result_t<Call&>> BeginFor(CallThread& thread, Call call) {
  using Result = std::invoke_result_t<Call&>;
  Begun<Result> begun{nullptr, std::make_shared<std::optional<Result>>()};
  begun.pending = thread.Begin([call = std::move(call), result = begun.result]() mutable { result->emplace(call()); });
  return begun;
}

// The value of a call begun, or nothing when the limit passed or the thread was late.
template <class Result>
std::optional<Result> AwaitFor(CallThread& thread, Begun<Result>& begun, std::chrono::milliseconds limit) {
  if (!thread.Await(begun.pending, limit)) return std::nullopt;
  return std::move(*begun.result);
}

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
