#include "os/call_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Far above any normal time: only a call that never returns waits this long.
constexpr auto kGenerous = std::chrono::milliseconds(60000);

// A call that blocks until the test lets it go.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
};

TEST(CallThread, RunsCallsInTurnAndPassesTheirResultsAndExceptions) {
  os::CallThread thread;
  const std::thread::id caller = std::this_thread::get_id();
  const std::optional<std::thread::id> ranOn = os::RunFor(thread, [] { return std::this_thread::get_id(); }, kGenerous);
  ASSERT_TRUE(ranOn);
  EXPECT_NE(*ranOn, caller);
  EXPECT_EQ(os::RunFor(thread, [] { return 42; }, kGenerous), 42);
  EXPECT_THROW(thread.Run([] { throw std::runtime_error("driver failed"); }, kGenerous), std::runtime_error);
  // A call from a call runs at once instead of waiting for itself.
  auto nested = std::make_shared<int>(0);
  EXPECT_TRUE(thread.Run([&thread, nested] { thread.Run([nested] { *nested = 7; }, kGenerous); }, kGenerous));
  EXPECT_EQ(*nested, 7);
  // A call begun runs while the caller goes on, before the calls queued after it.
  auto order = std::make_shared<std::vector<int>>();
  auto begun = os::BeginFor(thread, [order] {
    order->push_back(1);
    return 5;
  });
  EXPECT_TRUE(thread.Run([order] { order->push_back(2); }, kGenerous));
  EXPECT_EQ(os::AwaitFor(thread, begun, kGenerous), 5);
  EXPECT_EQ(*order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(thread.Late());
}

TEST(CallThread, ACallPastItsLimitIsLeftToFinishAndTheCallsBehindItRunAfterIt) {
  auto gate = std::make_shared<Gate>();
  auto order = std::make_shared<std::atomic<int>>(0);
  auto lateEnded = std::make_shared<std::atomic<int>>(0);
  auto postedRan = std::make_shared<std::promise<int>>();
  std::future<int> posted = postedRan->get_future();
  {
    os::CallThread thread;
    EXPECT_FALSE(thread.Run(
        [gate, order, lateEnded] {
          gate->opened.wait();
          *lateEnded = ++*order;
        },
        50ms));
    EXPECT_TRUE(thread.Late());
    // Refused while the late call holds the thread, and never run later.
    auto refused = std::make_shared<std::atomic<bool>>(false);
    EXPECT_FALSE(thread.Run([refused] { *refused = true; }, kGenerous));
    EXPECT_FALSE(os::RunFor(thread, [] { return 1; }, kGenerous));
    thread.Post([order, postedRan] { postedRan->set_value(++*order); });
    // Going out of scope does not wait for the late call.
  }
  EXPECT_EQ(*lateEnded, 0);
  gate->open.set_value();
  ASSERT_EQ(posted.wait_for(kGenerous), std::future_status::ready);
  EXPECT_EQ(posted.get(), 2);
  EXPECT_EQ(*lateEnded, 1);
}

// An owner that a call of its own thread holds the last reference to.
struct Owner {
  os::CallThread thread;
  std::shared_ptr<std::promise<void>> gone = std::make_shared<std::promise<void>>();
  ~Owner() { gone->set_value(); }
};

TEST(CallThread, ACallMayHoldTheLastReferenceToItsOwner) {
  auto owner = std::make_shared<Owner>();
  std::future<void> gone = owner->gone->get_future();
  auto gate = std::make_shared<Gate>();
  EXPECT_FALSE(owner->thread.Run([owner, gate] { gate->opened.wait(); }, 50ms));
  owner->thread.Post([owner] {});
  owner.reset();
  gate->open.set_value();
  EXPECT_EQ(gone.wait_for(kGenerous), std::future_status::ready);
}

}  // namespace
