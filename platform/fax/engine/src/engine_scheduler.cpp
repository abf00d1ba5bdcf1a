// The engine thread: it looks at the schedule, routes each due job to a device, steps the calls in
// progress, gives the listener the events, and tells a waiter when nothing is left to run.
#include "fax_engine_impl.h"

#include "fax/engine/time_text.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace fax {

namespace {

using namespace std::chrono_literals;

// Blocks of 20 ms exchanged between two looks at the schedule when the line runs free.
constexpr int kFastBlocks = 50;
constexpr auto kBlockTime = 20ms;
// How often an idle engine looks at the clock.
constexpr auto kIdlePoll = 250ms;

} // namespace

bool FaxEngine::Impl::wait_until_idle(std::chrono::milliseconds timeout) {
    std::unique_lock lk(m_);
    const auto wanted = ++wake_gen_;
    cv_.notify_all();
    return idle_cv_.wait_for(lk, timeout, [&] { return idle_gen_ >= wanted; });
}

void FaxEngine::Impl::run() {
    std::unique_lock lk(m_);
    auto next_tick = std::chrono::steady_clock::now();
    while (!stop_) {
        const auto gen = wake_gen_;
        bool started = false;
        try {
            service_modem_lines();
            started = start_due_jobs();
        } catch (const EngineError&) {
            // The store refused: the jobs stay as they are and are looked at again.
        }
        if (calls_.empty()) {
            flush_events(lk);
            if (!started) {
                idle_gen_ = std::max(idle_gen_, gen);
                idle_cv_.notify_all();
                // A program on a modem line expects its commands answered at once.
                if (wake_gen_ == gen && !stop_ && events_.empty())
                    cv_.wait_for(lk, exported_.empty() ? kIdlePoll : kBlockTime);
            }
            next_tick = std::chrono::steady_clock::now();
            continue;
        }
        flush_events(lk);
        bool real_time = options_.pace == Pace::Realtime;
        for (auto& c : calls_) real_time = real_time || !c->call || c->call->real_time();
        lk.unlock();
        for (auto& c : calls_)
            if (c->call) c->call->step(options_.pace == Pace::Fast && !c->call->real_time() ? kFastBlocks : 1);
        lk.lock();
        for (auto it = calls_.begin(); it != calls_.end();) {
            if (!(*it)->call) {
                ++it;
                continue;
            }
            look_at_call(**it);
            if (!(*it)->call->active()) {
                finish_call(**it, false);
                it = calls_.erase(it);
            } else {
                ++it;
            }
        }
        flush_events(lk);
        if (real_time) {
            next_tick += kBlockTime;
            lk.unlock();
            std::this_thread::sleep_until(next_tick);
            lk.lock();
        }
    }
    for (auto& c : calls_) {
        if (!c->call) continue;
        c->call->cut("Engine stopped");
        finish_call(*c, true);
    }
    calls_.clear();
    flush_events(lk);
}

void FaxEngine::Impl::flush_events(std::unique_lock<std::mutex>& lk) {
    while (!events_.empty()) {
        auto batch = std::move(events_);
        events_.clear();
        lk.unlock();
        if (options_.listener)
            for (auto& event : batch) event(*options_.listener);
        lk.lock();
    }
}

bool FaxEngine::Impl::start_due_jobs() {
    bool started = false;
    const auto now = clock_.now();
    const auto devices = store_.devices();
    for (LogEntry e : store_.due_jobs(local_time_text(now))) {
        const int port = route(e, devices);
        if (port == 0) continue;
        started = true;
        if (port < 0) {
            attempt_failed(e, 0, e.requested_port ? "No device with send rights on port " +
                                                        std::to_string(*e.requested_port)
                                 : e.queue ? "No device with send rights serves queue " +
                                                 std::to_string(*e.queue)
                                           : std::string("No device with send rights"),
                           false);
            continue;
        }
        start_call(e, *std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.port == port; }),
                   devices, now);
    }
    return started;
}

// Picks the device for a job: its port, else a device of its queue, else any device that
// may send. 0 when the fitting devices are all busy; -1 when none fits at all.
int FaxEngine::Impl::route(const LogEntry& e, const std::vector<DeviceInfo>& devices) const {
    bool fits_any = false;
    for (const DeviceInfo& d : devices) {
        if (!d.can_send) continue;
        if (e.requested_port && d.port != *e.requested_port) continue;
        if (!e.requested_port && e.queue && d.queue != *e.queue) continue;
        fits_any = true;
        if (!busy(d.port)) return d.port;
    }
    return fits_any ? 0 : -1;
}

// An attempt that did not get the fax through: another try later, or the end.
void FaxEngine::Impl::attempt_failed(LogEntry& e, int port, const std::string& reason, bool final) {
    const auto now = clock_.now();
    e.result = reason;
    std::string next;
    if (!final && e.retry_count < e.retries) {
        e.state = LogState::Pending;
        ++e.retry_count;
        next = local_time_text(now + std::chrono::seconds(e.retry_interval_seconds));
    } else {
        e.state = LogState::Failed;
        e.sent_date = local_time_text(now);
    }
    store_.update_log(e, next);
    changed(e.id);
    if (port) {
        set_status(port, CallStatus::CallFailed, {}, reason);
        set_status(port, CallStatus::PortClosed);
    }
}

} // namespace fax
