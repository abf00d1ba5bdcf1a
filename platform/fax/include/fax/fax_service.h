// What the fax control asks of the fax server: its logs by condition and their changes, the
// devices and their settings, the server options, jobs to send, cancel and import, and the
// progress of each device's call, and a wait until the calls that are due have run. The engine's
// service implements it, and so does the in-memory one; the control and the monitor only call it.
//
// Calls come from the control's window thread. Notices may come from any thread; the control
// moves them to its own. Failures are thrown as ServiceError with a text for the user.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fax/sql_condition.h"

namespace fax {

// The five logs, as the LOG field of a filter gives them.
enum LogKind : int { kLogPending = 1, kLogSending = 2, kLogCompleted = 4, kLogFailed = 8, kLogReceived = 16 };

// The service's values and classes carry a namespace of their own in their symbols, so that a
// library that links the fax engine too (whose values share these names) keeps both apart.
inline namespace service {

struct LogEntry {
    std::int64_t id = 0;
    int kind = kLogPending;
    std::string to_name, to_company, to_fax;                        // recipient
    std::string from_name, from_company, from_fax, from_voice;      // sender
    std::string send_at;  // scheduled moment, "yyyy-mm-dd hh:mm:ss"
    std::string sent_at;  // moment the call ended ("" while not sent)
    int pages = 0;
    int duration_minutes = 0;
    int retry_count = 0;
    int priority = 0;     // 1: high
    int resolution = 1;   // 0: 204x98, 1: 204x196
    int port = 0;         // the device's port the call ran on, 0 when none yet
    std::string remote_id;  // the remote station's identifier as it arrived
    std::string comments;
    std::vector<std::string> files;  // the fax files of the entry
};

struct DeviceInfo {
    int port = 0;
    bool send = true, receive = false;
    int queue = 0;
    std::string init = "AT", reset = "ATZ";
    bool class1 = true, class2 = false, class20 = false;
};

struct DeviceStatus {
    int code = 0;          // 0 idle; 2 "Initializing Modem", 21 "Answering", 16 "Port Closed", ...
    std::string text;      // the text of the code
    std::string remote_id; // as the remote station sent it
    int connect_speed = 0; // bits per second, 0 when not connected
    int pages = 0, pages_sent = 0, percentage = 0;
    std::string destination, number;
};

struct FaxJob {
    std::string name, number, company, comments;
    std::vector<std::string> files;  // fax or page files; empty for a cover page alone
    std::string cover_page;          // "" for none
    int resolution = 1;
    int retries = 0, retry_interval_seconds = 0;
    std::string date;  // "mm-dd-yyyy", "" for today
    std::string time;  // "hh:mm", "" for now
    std::string banner;
    std::string user_name, user_company, user_voice, user_fax;
    std::string station_id;
    std::optional<int> queue, port;  // none: any device with send rights
};

struct ServiceNotice {
    enum class Kind { LogsChanged, Status, ConfigurationDone };
    Kind kind = Kind::LogsChanged;
    std::vector<std::int64_t> added, removed;  // LogsChanged (changed entries are in neither)
    int device = 0, status = 0;                // Status
};

class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a wait for a service's calls ended.
enum class CallsWait {
    Idle,     // no call is running or due
    Busy,     // a call was still running or due when the time was up
    NoCalls,  // the service makes no calls of its own (their progress is played by hand)
};

class FaxServiceScripting;

class FaxService {
public:
    virtual ~FaxService() = default;

    // Logs: the filter fields the store knows, and the entries a condition selects, oldest first.
    virtual FieldResolver LogFields() const = 0;
    virtual std::vector<LogEntry> Logs(const SqlCondition& condition) = 0;
    // At most `limit` of those entries, the first after the entry `after_id`: one slice of a
    // long log, so that a view can be read a slice at a time. A service whose store can seek
    // by id overrides this; here the whole list is read and cut.
    virtual std::vector<LogEntry> LogsAfter(const SqlCondition& condition, std::int64_t after_id, std::size_t limit) {
        std::vector<LogEntry> all = Logs(condition);
        std::vector<LogEntry> slice;
        for (LogEntry& e : all) {
            if (slice.size() >= limit) break;
            if (e.id > after_id) slice.push_back(std::move(e));
        }
        return slice;
    }
    // Removes an entry: a pending one with its job, a sending one after its call is cancelled.
    // No file is deleted. False when there is no such entry.
    virtual bool DeleteLogEntry(std::int64_t id) = 0;

    // Devices, in the server's order.
    virtual std::vector<DeviceInfo> Devices() = 0;
    virtual void UpdateDevice(int index, const DeviceInfo& settings) = 0;
    virtual void AddDevice(int port) = 0;
    virtual void RemoveDevice(int port) = 0;
    // Probes the lines and adds what answers; ConfigurationDone follows.
    virtual void AutoDetect() = 0;

    virtual std::string ServerOption(const std::string& name) = 0;
    virtual void SetServerOption(const std::string& name, const std::string& value) = 0;

    // Queues a job; its pending log entry's id.
    virtual std::int64_t SendFax(const FaxJob& job) = 0;
    virtual void CancelFax(std::int64_t log_id) = 0;
    // Converts the input files into one new fax file; nothing is written when one cannot be read.
    virtual void ImportFiles(const std::string& fax_file, const std::vector<std::string>& inputs) = 0;

    // The progress of device d's call (the device index, as in Devices()).
    virtual DeviceStatus Status(int device) = 0;
    // The log entry of the call in progress (the last one that began), 0 when none.
    virtual std::int64_t CurrentFaxLogID() = 0;

    // Waits at most `timeout` until no call is running or due. The notices of the calls that
    // ended have been given to the sinks by then.
    virtual CallsWait WaitUntilIdle(std::chrono::milliseconds timeout) = 0;
    // Where log entries, call progress and the lines auto-detection finds are played by hand
    // (a script or a test standing in for the calls); null for a service that makes its own.
    virtual FaxServiceScripting* Scripting() { return nullptr; }

    // Notices until Unsubscribe returns; the id is for Unsubscribe.
    virtual int Subscribe(std::function<void(const ServiceNotice&)> sink) = 0;
    virtual void Unsubscribe(int id) = 0;
};

}  // namespace service
}  // namespace fax
