#include "os/call_thread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace os {

namespace {

struct Ticket {
  std::function<void()> call;
  bool done = false;
  std::exception_ptr error;
};

}  // namespace

struct CallThread::State {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Ticket>> queue;
  bool late = false;
  bool quit = false;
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
  std::unique_lock lock(state->lock);
  for (;;) {
    state->changed.wait(lock, [&] { return state->quit || !state->queue.empty(); });
    if (state->queue.empty()) return;
    std::shared_ptr<Ticket> ticket = std::move(state->queue.front());
    state->queue.pop_front();
    lock.unlock();
    std::function<void()> call = std::move(ticket->call);
    std::exception_ptr error;
    try {
      call();
    } catch (...) {
      error = std::current_exception();
    }
    // What the call holds goes here, on this thread, and never with the lock held: it may be
    // the last reference to this thread's owner.
    call = nullptr;
    lock.lock();
    ticket->error = error;
    ticket->done = true;
    state->changed.notify_all();
  }
}

bool CallThread::Run(std::function<void()> call, std::chrono::milliseconds limit) {
  if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
    call();
    return true;
  }
  Start();
  auto ticket = std::make_shared<Ticket>();
  ticket->call = std::move(call);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(state_->lock);
  if (state_->late) return false;
  state_->queue.push_back(ticket);
  state_->changed.notify_all();
  if (!state_->changed.wait_until(lock, deadline, [&] { return ticket->done; })) {
    state_->late = true;
    return false;
  }
  if (ticket->error) std::rethrow_exception(ticket->error);
  return true;
}

void CallThread::Post(std::function<void()> call) {
  Start();
  auto ticket = std::make_shared<Ticket>();
  ticket->call = std::move(call);
  {
    std::lock_guard lock(state_->lock);
    state_->queue.push_back(std::move(ticket));
  }
  state_->changed.notify_all();
}

bool CallThread::Late() const {
  std::lock_guard lock(state_->lock);
  return state_->late;
}

}  // namespace os
