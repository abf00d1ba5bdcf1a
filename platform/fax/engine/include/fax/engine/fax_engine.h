#pragma once
// The fax engine: the fax server behind the fax control. It holds a server folder, keeps logs,
// queue, devices and server options in its store, and runs every call on one engine thread:
// jobs start when the clock says they are due, are routed to a device with send rights, dial a
// number on the virtual exchange and travel as T.30 modem audio to the device that answers.
//
// Threads: every public member may be called from any thread, the listener's callbacks too.
// Every event reaches the listener on the engine thread, one at a time, in the order things
// happened; a caller with a window thread passes them on to it.
#include "fax/engine/engine_error.h"
#include "fax/engine/engine_types.h"
#include "fax/page_preparer.h"
#include "fax/sql_condition.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os {
class Clock;
}

namespace fax {
inline namespace engine {

class EngineListener {
public:
    virtual ~EngineListener() = default;
    // The call on device `device` (its index then) changed to `status`; `snapshot` is the
    // device's progress at that moment (status() may have moved on by the time this arrives).
    virtual void fax_status(int device, CallStatus status, const DeviceStatus& snapshot) {}
    virtual void log_added(std::int64_t id) {}
    virtual void log_changed(std::int64_t id) {}
    virtual void log_removed(std::int64_t id) {}
    // A fax arrived (its log entry exists already, LOG 16).
    virtual void fax_received(std::int64_t id) {}
    // AutoDetect has probed the lines and the device list is current.
    virtual void configuration_done() {}
};

struct EngineOptions {
    std::string folder;                       // empty: ServerFolder::default_path()
    os::Clock* clock = nullptr;               // null: os::clock()
    std::shared_ptr<PagePreparer> preparer;   // required
    EngineListener* listener = nullptr;       // may be null; must outlive the engine
    Pace pace = Pace::Fast;
};

class FaxEngine {
public:
    // Opens the server folder (EngineError FolderInUse when another engine holds it) and the
    // store, and starts the engine thread. Calls left sending by a stopped engine go back to
    // the queue.
    explicit FaxEngine(EngineOptions options);
    // Stops the thread; a call in progress is cut and its job goes back to the queue.
    ~FaxEngine();
    FaxEngine(const FaxEngine&) = delete;
    FaxEngine& operator=(const FaxEngine&) = delete;

    const std::string& folder() const;

    // The exchange's lines (kept in the folder's lines file).
    std::vector<ExchangeLine> lines() const;
    void set_line(int port, const std::string& number);
    void remove_line(int port);

    // Devices, by index in port order (0 .. device_count() - 1).
    int device_count() const;
    DeviceInfo device(int index) const;                // NoSuchDevice
    void set_device(int index, const DeviceInfo& device); // the port stays; BadModemString
    void add_device(int port);                         // NoSuchLine, DeviceExists
    void remove_device(int port);                      // NoSuchDevice; a call on it is cut
    // Probes every line with AT+FCLASS=?, adds a device for each line without one, updates
    // the class flags of the others, then raises configuration_done.
    void auto_detect();

    // The progress of the call on a device, and the fax of the latest call.
    DeviceStatus status(int index) const;
    std::int64_t current_fax_log_id() const;

    // Server options: AutoReceive ("ON"/"OFF", default "OFF"), BannerFont (default "Arial"),
    // BannerSize (4 to 72, default "12"). Names in any case.
    std::string server_option(const std::string& name) const;
    void set_server_option(const std::string& name, const std::string& value);

    // Checks the job, prepares its pages once to prove they can be sent and queues it;
    // returns its log id. Nothing is queued when it throws.
    std::int64_t send_fax(const FaxJob& job);
    // Ends the call of that fax, or takes a queued fax out of the queue (its log: Failed,
    // "Cancelled"). NoSuchFax when it is neither pending nor sending.
    void cancel_fax(std::int64_t id);

    std::vector<LogEntry> logs(const SqlCondition& condition) const;
    // At most `limit` of those entries, the first after the entry `after_id` (see LogStore).
    std::vector<LogEntry> logs_after(const SqlCondition& condition, std::int64_t after_id, std::size_t limit) const;
    std::optional<LogEntry> log_entry(std::int64_t id) const;
    // Removes the entry: a pending one with its job, a sending one after its call has been
    // cancelled. No file is deleted. NoSuchLogEntry.
    void delete_log_entry(std::int64_t id);

    // Offers the line on `port` (which has no device) to another fax program on this machine
    // as a Class 1 modem on a pseudo-terminal; returns the terminal's path. Its calls run in
    // real time. NoSuchLine, DeviceExists.
    std::string export_line(int port);

    // The virtual exchange's faults, for tests and demonstrations: cut the call on a line now,
    // or cut the next call on it once `pages` pages have arrived.
    void cut_line(int port);
    void cut_line_after_pages(int port, int pages);

    // Looks at the schedule now (after the clock moved) and waits until every due job has run
    // to its end; false on timeout.
    bool wait_until_idle(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
} // namespace fax
