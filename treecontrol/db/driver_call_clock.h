// Whether a driver call is under way on one thread, and whether it is still the same call, for
// a watchdog on another thread that gives up a call the server does not answer. Starting and
// ending a call cost one plain store each (they happen for every fetch, and reading a clock
// there cost the folder loader a tenth of its time); the watchdog measures the time itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

class CDriverCallClock {
public:
    // Times one call (no clock: nothing). One thread makes the calls.
    class Scope {
    public:
        explicit Scope(CDriverCallClock* clock) : m_clock(clock) {
            if (m_clock) m_clock->Step();
        }
        ~Scope() {
            if (m_clock) m_clock->Step();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CDriverCallClock* m_clock;
    };

    // Odd while a call is under way; a new value for every call.
    std::uint64_t Mark() const { return m_mark.load(std::memory_order_relaxed); }

private:
    void Step() { m_mark.store(m_mark.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    std::atomic<std::uint64_t> m_mark{0};
};

// The watchdog's side: looks at the clock now and then and tells how long the call under way
// has been seen under way (zero when none is), to within the time between two looks.
class CDriverCallWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit CDriverCallWatch(const CDriverCallClock& clock) : m_clock(clock) {}

    Clock::duration Look() {
        const std::uint64_t mark = m_clock.Mark();
        const Clock::time_point now = Clock::now();
        if ((mark & 1) == 0) {
            m_seen = false;
            return Clock::duration::zero();
        }
        if (!m_seen || mark != m_mark) {
            m_seen = true;
            m_mark = mark;
            m_since = now;
        }
        return now - m_since;
    }

private:
    const CDriverCallClock& m_clock;
    bool m_seen = false;
    std::uint64_t m_mark = 0;
    Clock::time_point m_since{};
};
