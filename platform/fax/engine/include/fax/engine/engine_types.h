#pragma once
// The values that pass between the fax engine and its callers: jobs, log entries, devices,
// exchange lines and the progress of a call on a device.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fax {

using TimePoint = std::chrono::system_clock::time_point;

// Log states, as the log filter's LOG field compares them.
enum class LogState { Pending = 1, Sending = 2, Completed = 4, Failed = 8, Received = 16 };

// How fast a call's audio runs: `Fast` exchanges the blocks as quickly as the CPU can and counts
// line time from the samples; `Realtime` waits so that 20 ms of audio take 20 ms.
enum class Pace { Fast, Realtime };

// Status codes of a device's call. 2, 16 and 21 are the numbers the fax monitor acts on.
enum class CallStatus {
    Idle = 0,
    InitializingModem = 2,
    Dialing = 3,
    Negotiating = 4,
    SendingPage = 5,
    PageSent = 6,
    ReceivingPage = 7,
    PageReceived = 8,
    FaxSent = 9,
    FaxReceived = 10,
    CallFailed = 11,
    Cancelled = 12,
    PortClosed = 16,
    Answering = 21,
};
// The text the engine shows for a status code ("Initializing Modem", "Answering", ...).
const char* call_status_text(CallStatus status);

// The engine's values (and the classes of fax_engine.h) carry a namespace of their own in their
// symbols, so that a library that links the fax control too (whose service values share these
// names) keeps both apart.
inline namespace engine {

struct FaxJob {
    std::string recipient_name, recipient_company, recipient_fax; // recipient_fax: dial characters
    std::string sender_name, sender_company, sender_voice, sender_fax;
    std::string station_id;              // sent as the calling station's id; empty: the line number
    std::string comments;                // cover page comments
    std::string cover_page;              // cover-page template, empty for none
    std::vector<std::string> files;      // page files, in order
    std::string banner;                  // banner template, empty for none
    int resolution = 1;                  // 0: 204x98, 1: 204x196
    std::string date;                    // "mm-dd-yyyy"; empty: now
    std::string time;                    // "hh:mm"; empty: now (with an empty date)
    int retries = 0;                     // further attempts after a failed one
    int retry_interval_seconds = 300;
    int priority = 0;                    // 0 normal, 1 high: high goes first among due jobs
    std::optional<int> queue;            // send through a device of this queue
    std::optional<int> port;             // send through the device on this port (wins over queue)
    bool ecm = false;                    // offer error correction mode
};

struct LogEntry {
    std::int64_t id = 0;
    LogState state = LogState::Pending;
    std::string recipient_name, recipient_company, recipient_fax;
    std::string sender_name, sender_company, sender_voice, sender_fax;
    std::string comments, cover_page;
    std::vector<std::string> files;      // the job's files; for a received fax the file written
    std::string fax_file;                // the prepared (sent) or received TIFF-F file
    int resolution = 1;
    std::string send_date;               // scheduled, "yyyy-mm-dd hh:mm:ss" local time
    std::string sent_date;               // when the call ended, same form; empty before
    int duration_seconds = 0;            // line time of the last call
    int retries = 0, retry_interval_seconds = 300, retry_count = 0;
    int priority = 0;
    int pages = 0, pages_done = 0;
    int port = 0;                        // device port of the last call, 0 before any
    std::optional<int> queue, requested_port;
    std::string remote_id;               // remote station id as plain text
    int connect_speed = 0;               // bits per second of the last call
    std::string result;                  // last outcome in words ("OK", "Busy", ...)
    std::string station_id;
    std::string banner;                  // banner template of the job
    bool ecm = false;

    double duration_minutes() const { return duration_seconds / 60.0; }
};

struct DeviceInfo {
    int port = 0;
    bool can_send = true, can_receive = true;
    int queue = 0;
    std::string init = "AT", reset = "ATZ";
    bool class1 = true, class2 = false, class20 = false;
    // "Class 1 Modem on Port 1": classes joined by ",", as the modem form reads it.
    std::string description() const;
};

struct DeviceStatus {
    CallStatus code = CallStatus::Idle;
    std::string text;                    // call_status_text(code), or a failure reason
    std::string remote_id;
    int connect_speed = 0;
    int pages = 0, pages_done = 0, percentage = 0;
    std::string destination, number;
    std::int64_t log_id = 0;             // the fax this call belongs to, 0 for none
};

}  // namespace engine

struct ExchangeLine {
    int port = 0;
    std::string number;
};

} // namespace fax
