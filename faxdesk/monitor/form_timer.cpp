/*
 * Runs a named timer in one of two ways. In live runs a QTimer drives the tick. With the script
 * clock on, the QTimer is never started and Advance counts elapsed milliseconds instead. The
 * script clock flag is shared by all timers and is read when a timer is enabled.
 */
#include "form_timer.h"

#include <QTimer>

namespace faxdesk {

namespace {
bool script_clock = false;
}

void FormTimer::UseScriptClock(bool on) { script_clock = on; }

FormTimer::FormTimer(const char* name, int periodMs, std::function<void()> tick, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), tick_(std::move(tick)), period_ms_(periodMs) {
    setObjectName(name);
    timer_->setInterval(periodMs);
    connect(timer_, &QTimer::timeout, this, [this] { tick_(); });
}

void FormTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Any change of state restarts the count, so a re-enabled timer waits a full period.
    elapsed_ms_ = 0;
    if (on && !script_clock)
        timer_->start();
    else
        timer_->stop();
}

void FormTimer::Advance(long ms) {
    if (!enabled_) return;
    elapsed_ms_ += ms;
    // Several periods can pass in one Advance: with period 2000, 500 already counted and
    // Advance(3700), it ticks twice and leaves 200. A tick that disables the timer ends the loop.
    while (enabled_ && elapsed_ms_ >= period_ms_) {
        elapsed_ms_ -= period_ms_;
        tick_();
    }
    if (!enabled_) elapsed_ms_ = 0;
}

}  // namespace faxdesk
