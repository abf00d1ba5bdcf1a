#include "batch_event.h"

// A waiter announces itself (m_waiters) before it looks at m_answers, and Set adds its answer
// before it looks at m_waiters; with sequentially consistent order one of the two always sees
// the other, so no answer is missed. Set takes the lock before notifying, so the waiter is
// either not yet looking or already asleep.

void CBatchEvent::Set() {
    m_answers.fetch_add(1);
    if (m_waiters.load() > 0) {
        { std::lock_guard lock(m_lock); }
        m_changed.notify_all();
    }
}

void CBatchEvent::Reset() { m_answers.store(0); }

bool CBatchEvent::TryConsume() {
    unsigned answers = m_answers.load();
    while (answers > 0) {
        if (m_answers.compare_exchange_weak(answers, answers - 1)) return true;
    }
    return false;
}

bool CBatchEvent::WaitFor(std::chrono::milliseconds timeout) {
    if (TryConsume()) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_lock);
    m_waiters.fetch_add(1);
    bool consumed = false;
    while (!(consumed = TryConsume())) {
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            consumed = TryConsume();
            break;
        }
    }
    m_waiters.fetch_sub(1);
    return consumed;
}

bool CBatchEvent::WaitUnlessCancelled(const std::atomic<int>& cancelFlag) {
    if (TryConsume()) return true;
    std::unique_lock lock(m_lock);
    m_waiters.fetch_add(1);
    bool consumed = false;
    while (!(consumed = TryConsume()) && cancelFlag.load() == 0) m_changed.wait(lock);
    m_waiters.fetch_sub(1);
    return consumed;
}

void CBatchEvent::Wake() {
    // Taking the lock orders the caller's raised flag before the waiter's next look at it.
    { std::lock_guard lock(m_lock); }
    m_changed.notify_all();
}
