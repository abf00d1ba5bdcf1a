// When the driver call under way on one thread began, for a watchdog on another thread that
// gives up a call the server does not answer. Starting and ending a call cost one store each
// (they happen for every fetch).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

class CDriverCallClock {
public:
    using Clock = std::chrono::steady_clock;

    // How long the call under way has run; zero when none is.
    Clock::duration Running() const {
        const std::int64_t since = m_since.load(std::memory_order_relaxed);
        if (since == 0) return Clock::duration::zero();
        return Clock::now().time_since_epoch() - Clock::duration(since);
    }

    // Times one call (no clock: nothing).
    class Scope {
    public:
        explicit Scope(CDriverCallClock* clock) : m_clock(clock) {
            if (m_clock) m_clock->m_since.store(Stamp(), std::memory_order_relaxed);
        }
        ~Scope() {
            if (m_clock) m_clock->m_since.store(0, std::memory_order_relaxed);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CDriverCallClock* m_clock;
    };

private:
    // Never 0, which means no call.
    static std::int64_t Stamp() {
        const std::int64_t now = Clock::now().time_since_epoch().count();
        return now == 0 ? 1 : now;
    }

    std::atomic<std::int64_t> m_since{0};
};
