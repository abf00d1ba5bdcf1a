/*
 * A precise 1 ms timer calls Tick, which keeps the longest interval between two ticks since
 * Restart, then runs the owner's check.
 */
#include "event_gap_meter.h"

namespace bench_tree {

EventGapMeter::EventGapMeter(std::function<void()> onTick) : m_onTick(std::move(onTick)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
}

void EventGapMeter::Restart() {
    // Without this reset, the first gap would stretch back to the previous run's last tick.
    m_last = Clock::now();
    m_longest = {};
    m_timer.start();
}

void EventGapMeter::Tick() {
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
    if (m_onTick) m_onTick();
}

}  // namespace bench_tree
