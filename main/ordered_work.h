// Jobs done on worker threads whose results are taken back in the order the jobs were given.
// The thread that gives the jobs takes the results; workers run at most `window` jobs ahead
// of the result taken last, so that no more than that many results wait at any time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace corvmain {

template <typename Job, typename Result>
class OrderedWork {
 public:
  // Runs on a worker thread; it must not throw.
  using Work = std::function<Result(const Job&)>;

  explicit OrderedWork(std::size_t window) : window_(window > 0 ? window : 1) {}
  ~OrderedWork() { stop(); }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // Starts one more worker that does jobs with `work`. False when the thread cannot start.
  bool add_worker(Work work) {
    try {
      threads_.emplace_back([this, work = std::move(work)] { run(work); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  std::size_t workers() const { return threads_.size(); }

  void give(Job job) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slots_.push_back(Slot{std::move(job), std::nullopt});
    }
    work_wanted_.notify_one();
  }

  // No more jobs follow.
  void close() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    work_wanted_.notify_all();
  }

  // Whether the result of the next job in order is there (take does not wait for it).
  bool next_ready() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !slots_.empty() && slots_.front().result.has_value();
  }

  // The result of the next job in order, once it is done; none when every job given has had
  // its result taken. Needs a worker (add_worker) to have started.
  std::optional<Result> take() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (slots_.empty()) return std::nullopt;
    result_done_.wait(lock, [this] { return slots_.front().result.has_value(); });
    std::optional<Result> result = std::move(slots_.front().result);
    slots_.pop_front();
    ++taken_;
    lock.unlock();
    work_wanted_.notify_all();  // the window moved on
    return result;
  }

  // Ends the work: jobs not started are dropped, those running finish, and every result not
  // taken is destroyed. The workers have ended when it returns.
  void stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    work_wanted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    slots_.clear();
  }

 private:
  struct Slot {
    Job job;
    std::optional<Result> result;
  };

  void run(const Work& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_wanted_.wait(lock, [this] {
        return stopping_ || (started_ < taken_ + slots_.size() && started_ < taken_ + window_) ||
               (closed_ && started_ >= taken_ + slots_.size());
      });
      if (stopping_ || started_ >= taken_ + slots_.size()) return;
      const std::size_t index = started_++;
      const Job& job = slots_[index - taken_].job;  // stays in place: only taken slots go
      lock.unlock();
      Result result = work(job);
      lock.lock();
      if (stopping_) return;
      slots_[index - taken_].result = std::move(result);
      if (index == taken_) result_done_.notify_one();
    }
  }

  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable work_wanted_;
  std::condition_variable result_done_;
  std::deque<Slot> slots_;  // jobs from the first whose result is not yet taken
  std::size_t taken_ = 0;   // results taken (the index of slots_.front())
  std::size_t started_ = 0;
  bool closed_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace corvmain
