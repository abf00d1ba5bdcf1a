// Helpers of the engine tests: a clock the test moves, fax pages written with libtiff and read
// back as pixels, and a listener that records what the engine reports.
#pragma once

#include "fax/engine/fax_engine.h"
#include "os/clock.h"
#include "tiff_pages.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fax_test {

// A clock the test moves while the engine thread reads it.
class TestClock final : public os::Clock {
public:
    explicit TestClock(time_point start) : now_(start) {}
    time_point now() const override {
        std::lock_guard lk(m_);
        return now_;
    }
    bool set(time_point when) override {
        std::lock_guard lk(m_);
        now_ = when;
        return true;
    }
    void advance(std::chrono::seconds step) {
        std::lock_guard lk(m_);
        now_ += step;
    }

private:
    mutable std::mutex m_;
    time_point now_;
};

// Fax pages written with libtiff and read back, from the test-pages library.
using Page = test_pages::FaxPage;
inline Page test_page(int number, int rows) { return test_pages::fax_test_page(number, rows); }
inline void write_pages(const std::string& path, const std::vector<Page>& pages, double rows_per_inch,
                        int width = 1728, int compression = COMPRESSION_CCITTFAX4, std::uint32_t group3_options = 0) {
    test_pages::write_fax_pages(path, pages, rows_per_inch, width, compression, group3_options);
}
inline std::vector<Page> read_pages(const std::string& path) { return test_pages::read_fax_pages(path); }

inline int differing_pixels(const Page& a, const Page& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (std::size_t y = 0; y < a.size(); ++y) {
        if (a[y].size() != b[y].size()) return -1;
        for (std::size_t x = 0; x < a[y].size(); ++x) differing += a[y][x] != b[y][x];
    }
    return differing;
}

struct Event {
    std::string kind; // "status", "added", "changed", "removed", "received", "configured"
    int device = -1;
    int status = 0;
    std::int64_t id = 0;
};

// Records every event; `on_status` runs on the engine thread for each status report.
class RecordingListener final : public fax::EngineListener {
public:
    std::function<void(int device, fax::CallStatus status)> on_status;

    void fax_status(int device, fax::CallStatus status, const fax::DeviceStatus&) override {
        record({"status", device, static_cast<int>(status)});
        // A copy, so that the handler may replace itself.
        if (auto handler = on_status) handler(device, status);
    }
    void log_added(std::int64_t id) override { record({"added", -1, 0, id}); }
    void log_changed(std::int64_t id) override { record({"changed", -1, 0, id}); }
    void log_removed(std::int64_t id) override { record({"removed", -1, 0, id}); }
    void fax_received(std::int64_t id) override { record({"received", -1, 0, id}); }
    void configuration_done() override { record({"configured"}); }

    std::vector<Event> events() const {
        std::lock_guard lk(m_);
        return events_;
    }
    std::vector<int> statuses_of(int device) const {
        std::vector<int> codes;
        for (const Event& e : events())
            if (e.kind == "status" && e.device == device) codes.push_back(e.status);
        return codes;
    }
    int count(const std::string& kind) const {
        int n = 0;
        for (const Event& e : events()) n += e.kind == kind;
        return n;
    }

private:
    void record(Event e) {
        std::lock_guard lk(m_);
        events_.push_back(std::move(e));
    }
    mutable std::mutex m_;
    std::vector<Event> events_;
};

} // namespace fax_test
