// The auto-reset event with which the window thread answers each folder batch: each Set answers
// one batch and is consumed by one wait. Answers are counted, so a Set made before the loader
// waits is not lost and two Sets answer two batches. A waiter can also be roused to look at its
// cancel flag without the event being set. Setting and taking an answer that is already there
// cost no lock: they happen once per batch of ten rows.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class CBatchEvent {
public:
    void Set();
    void Reset();  // drops answers not yet consumed

    // Takes an answer when there is one, without waiting.
    bool TryConsume();

    // Waits for an answer and consumes it; false after the time-out.
    bool WaitFor(std::chrono::milliseconds timeout);

    // Waits for an answer (true, consumed) or until the flag is raised and Wake is called
    // (false).
    bool WaitUnlessCancelled(const std::atomic<int>& cancelFlag);

    // Rouses every waiter to look at its cancel flag.
    void Wake();

private:
    std::atomic<unsigned> m_answers{0};
    std::atomic<int> m_waiters{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
};
