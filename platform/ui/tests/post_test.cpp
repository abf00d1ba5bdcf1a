// PostToWindow from other threads: the work runs later on the window's thread, and nothing
// runs for a window that is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

#include "test_support.h"
#include "ui/window.h"

namespace ui {
namespace {

// The two vectors are touched only by the posted work, which runs during Pump on the window's
// thread after the poster thread has joined.
TEST(PostToWindow, WorkPostedFromAnotherThreadRunsOnTheWindowThreadInOrder) {
  Window w;
  ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 10, 10), 0, 0));
  const PostTarget target = w.GetPostTarget();
  std::vector<int> order;
  std::vector<bool> on_window_thread;
  std::thread poster([&] {
    for (int i = 0; i < 50; ++i) {
      EXPECT_TRUE(target.Post([&, i] {
        order.push_back(i);
        on_window_thread.push_back(QThread::currentThread() == w.thread());
      }));
    }
  });
  poster.join();
  // Post only queues the work: after the poster joins, none of it has run yet.
  EXPECT_TRUE(order.empty());  // nothing runs until the window thread takes its events
  testing::Pump();
  ASSERT_EQ(order.size(), 50u);
  // Each of the 50 entries must hold its own index, so the work runs in the order it was posted.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[std::size_t(i)], i);
  EXPECT_EQ(std::count(on_window_thread.begin(), on_window_thread.end(), true), 50);
}

TEST(PostToWindow, PostsToADestroyedWindowAreRefusedAndQueuedOnesDropped) {
  std::atomic<int> ran{0};
  PostTarget target;
  {
    Window w;
    ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 10, 10), 0, 0));
    // The target is copied out of the window and outlives it, so it can still be asked about the
    // window after the block ends.
    target = w.GetPostTarget();
    std::thread([&] { EXPECT_TRUE(target.Post([&] { ++ran; })); }).join();
    // The window goes before its thread looks at the queue.
  }
  EXPECT_FALSE(target.IsAlive());
  bool refused = false;
  // Once the window is gone Post returns false, and Pump then shows that the post accepted inside
  // the block was dropped too: ran stays 0.
  std::thread([&] { refused = !target.Post([&] { ++ran; }); }).join();
  EXPECT_TRUE(refused);
  testing::Pump();
  EXPECT_EQ(ran.load(), 0);
}

TEST(PostToWindow, DestroyWindowStopsPostsAlthoughTheObjectLives) {
  int ran = 0;
  Window w;
  ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 10, 10), 0, 0));
  const PostTarget target = w.GetPostTarget();
  EXPECT_TRUE(target.Post([&] { ++ran; }));
  // DestroyWindow ends the window but not the object; the post accepted just before it is dropped
  // as well.
  w.DestroyWindow();
  EXPECT_FALSE(target.Post([&] { ++ran; }));
  testing::Pump();
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(PostTarget().Post([] {}));  // an empty target posts nowhere
}

TEST(PostToWindow, ManyThreadsPostingWhileTheWindowGoesAway) {
  std::atomic<int> ran{0};
  std::atomic<bool> stop{false};
  auto w = std::make_unique<Window>();
  ASSERT_TRUE(w->Create(nullptr, Rect(0, 0, 10, 10), 0, 0));
  const PostTarget target = w->GetPostTarget();
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      // Post's result is ignored because posts after the reset return false; stop ends the loops
      // early once the window is gone.
      for (int i = 0; i < 20000 && !stop; ++i) target.Post([&] { ++ran; });
    });
  }
  while (ran.load() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  w.reset();
  const int after_destroy = ran.load();
  stop = true;
  for (auto& p : posters) p.join();
  testing::Pump();
  // No work may run after the reset, even with up to 80000 posts from four threads in flight.
  EXPECT_EQ(ran.load(), after_destroy);
}

}  // namespace
}  // namespace ui
