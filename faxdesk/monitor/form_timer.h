// A form's timer: enabled or not, with a period; it ticks on a QTimer, or, in headless runs,
// only when the script lets time pass (Advance), so that a slow run never ticks early.
#pragma once

#include <functional>

#include <QObject>

class QTimer;

namespace faxdesk {

class FormTimer : public QObject {
public:
    FormTimer(const char* name, int periodMs, std::function<void()> tick, QObject* parent);

    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    // Lets `ms` milliseconds pass on the script's clock: a tick at each full period while enabled.
    void Advance(long ms);

    // On: the timers tick only through Advance.
    static void UseScriptClock(bool on);

private:
    QTimer* timer_;
    std::function<void()> tick_;
    int period_ms_;
    bool enabled_ = false;
    long elapsed_ms_ = 0;
};

}  // namespace faxdesk
