#include "os/call_thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

namespace os {

namespace {

// Calls come in runs (a result read a part at a time): for this long after a call each side
// looks for the other without sleeping, so a call in a run costs no wake-up of a sleeping
// thread, which on a busy machine takes a good part of a millisecond.
constexpr auto kSpin = std::chrono::microseconds(200);

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

struct CallThread::Pending {
  std::function<void()> call;
  std::exception_ptr error;
  std::atomic<bool> done{false};
};

using Ticket = CallThread::Pending;

struct CallThread::State {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Ticket>> queue;
  std::atomic<int> queued{0};
  std::atomic<bool> quit{false};
  bool late = false;
};

CallThread::CallThread() : state_(std::make_shared<State>()) {}

CallThread::~CallThread() {
  if (!thread_.joinable()) return;
  bool late;
  {
    std::lock_guard lock(state_->lock);
    state_->quit = true;
    late = state_->late;
  }
  state_->changed.notify_all();
  // A thread may end its own owner: a call it runs can hold the last reference to it.
  if (late || thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void CallThread::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread(&CallThread::Loop, state_);
}

void CallThread::Loop(std::shared_ptr<State> state) {
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (state->queued.load() == 0 && !state->quit.load() && std::chrono::steady_clock::now() < until) Relax();
    std::unique_lock lock(state->lock);
    state->changed.wait(lock, [&] { return state->quit.load() || !state->queue.empty(); });
    if (state->queue.empty()) return;
    std::shared_ptr<Ticket> ticket = std::move(state->queue.front());
    state->queue.pop_front();
    --state->queued;
    lock.unlock();
    std::function<void()> call = std::move(ticket->call);
    try {
      call();
    } catch (...) {
      ticket->error = std::current_exception();
    }
    // What the call holds goes here, on this thread, and never with the lock held: it may be
    // the last reference to this thread's owner.
    call = nullptr;
    ticket->done.store(true);
    // The lock orders the notice after a waiter's last look at the ticket.
    { std::lock_guard notice(state->lock); }
    state->changed.notify_all();
  }
}

bool CallThread::Run(std::function<void()> call, std::chrono::milliseconds limit) {
  if (OnThread()) {
    call();
    return true;
  }
  return Await(Begin(std::move(call)), limit);
}

std::shared_ptr<CallThread::Pending> CallThread::Begin(std::function<void()> call) {
  Start();
  auto ticket = std::make_shared<Ticket>();
  ticket->call = std::move(call);
  {
    std::lock_guard lock(state_->lock);
    if (state_->late) return nullptr;
    state_->queue.push_back(ticket);
    ++state_->queued;
  }
  state_->changed.notify_all();
  return ticket;
}

bool CallThread::Await(const std::shared_ptr<Pending>& ticket, std::chrono::milliseconds limit) {
  if (!ticket) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto until = std::min(deadline, std::chrono::steady_clock::now() + kSpin);
  while (!ticket->done.load() && std::chrono::steady_clock::now() < until) Relax();
  if (!ticket->done.load()) {
    std::unique_lock lock(state_->lock);
    if (!state_->changed.wait_until(lock, deadline, [&] { return ticket->done.load(); })) {
      state_->late = true;
      return false;
    }
  }
  // The exception is taken off the ticket, so that it ends on this thread with its handling and
  // not on the call thread, which may drop the last reference to the ticket later: the count of
  // an exception in flight is kept inside the C++ runtime, out of a thread checker's sight.
  if (ticket->error) std::rethrow_exception(std::exchange(ticket->error, nullptr));
  return true;
}

void CallThread::Post(std::function<void()> call) {
  Start();
  auto ticket = std::make_shared<Ticket>();
  ticket->call = std::move(call);
  {
    std::lock_guard lock(state_->lock);
    state_->queue.push_back(std::move(ticket));
    ++state_->queued;
  }
  state_->changed.notify_all();
}

bool CallThread::Late() const {
  std::lock_guard lock(state_->lock);
  return state_->late;
}

}  // namespace os
