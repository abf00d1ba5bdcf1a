// How long the window thread goes without processing events: a 1 ms timer on that thread notes
// the longest time between two of its ticks. Each tick also runs the owner's check.
#pragma once

#include <chrono>
#include <functional>

#include <QTimer>

namespace bench_tree {

class EventGapMeter {
public:
    using Clock = std::chrono::steady_clock;

    explicit EventGapMeter(std::function<void()> onTick = {});

    // Measures from now on; the longest gap so far is forgotten.
    void Restart();
    void Stop() { m_timer.stop(); }
    double LongestGapSeconds() const { return std::chrono::duration<double>(m_longest).count(); }

private:
    void Tick();

    QTimer m_timer;
    std::function<void()> m_onTick;
    Clock::time_point m_last;
    Clock::duration m_longest{};
};

}  // namespace bench_tree
