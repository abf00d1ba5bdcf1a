// The fax engine's inside, shared by the files that each hold one of its jobs: lines and devices,
// server options, jobs and logs, the schedule and the engine thread, call supervision, receptions
// and exported lines (one engine_*.cpp each). The public members and run() take m_ themselves;
// the private helpers run with it held unless they say otherwise.
#pragma once

#include "fax/engine/dial_text.h"
#include "fax/engine/engine_error.h"
#include "fax/engine/fax_call.h"
#include "fax/engine/fax_engine.h"
#include "fax/engine/log_store.h"
#include "fax/engine/modem_port.h"
#include "fax/engine/server_folder.h"
#include "os/clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fax {
namespace engine_detail {

inline void check_dial_number(const std::string& number, EngineErrc code, const std::string& what) {
    if (const auto bad = bad_dial_character(number)) {
        if (number.empty()) throw EngineError(code, "The " + what + " is empty");
        throw EngineError(code, "The " + what + " \"" + plain_station_text(number) +
                                    "\" holds a character that is not a dial character at position " +
                                    std::to_string(*bad + 1));
    }
}

struct ActiveCall {
    std::int64_t log_id = 0;           // the sending job; 0 when a modem line's program calls
    int tx_port = 0, rx_port = 0;      // devices; 0 where the end is a modem line's program
    int modem_port = 0;                // the exported line in the call, 0 for none
    std::string dialled;               // the number as the job gave it
    std::unique_ptr<Call> call;        // null while the modem line rings
    CallSetup ringing_setup;
    std::chrono::steady_clock::time_point ring_started, last_ring;
    // The program hung up: the device's side gets until then to finish its own goodbye.
    std::optional<std::chrono::steady_clock::time_point> hangup_deadline;
    std::string rx_temp;
    bool cancel = false, delete_after = false;
    std::string cut_reason;            // set by another thread: cut at the next look
    bool negotiated_seen = false;
    int pages_sent_seen = 0, pages_received_seen = 0;
    int pages = 0;
};

struct ExportedLine {
    std::unique_ptr<ModemPort> port;
    bool answer_waiting = false; // the program answered before any call rang
};

} // namespace engine_detail

class FaxEngine::Impl {
public:
    explicit Impl(EngineOptions options);
    ~Impl();

    const std::string& folder() const { return folder_.path(); }

    // ---- lines and devices (engine_devices.cpp) -------------------------------------------------
    std::vector<ExchangeLine> lines() const;
    void set_line(int port, const std::string& given_number);
    void remove_line(int port);
    int device_count() const;
    DeviceInfo device(int index) const;
    void set_device(int index, const DeviceInfo& changed);
    void add_device(int port);
    void remove_device(int port);
    void auto_detect();
    DeviceStatus status(int index) const;
    std::int64_t current_fax_log_id() const;

    // ---- server options (engine_options.cpp) ----------------------------------------------------
    std::string server_option(const std::string& name) const;
    void set_server_option(const std::string& name, const std::string& value);

    // ---- jobs and logs (engine_jobs.cpp) --------------------------------------------------------
    std::int64_t send_fax(const FaxJob& job);
    void cancel_fax(std::int64_t id);
    std::vector<LogEntry> logs(const SqlCondition& condition) const;
    std::vector<LogEntry> logs_after(const SqlCondition& condition, std::int64_t after_id, std::size_t limit) const;
    std::optional<LogEntry> log_entry(std::int64_t id) const;
    void delete_log_entry(std::int64_t id);

    // ---- the schedule and the engine thread (engine_scheduler.cpp) ------------------------------
    bool wait_until_idle(std::chrono::milliseconds timeout);

    // ---- call supervision (engine_calls.cpp) ----------------------------------------------------
    void cut_line(int port);
    void cut_line_after_pages(int port, int pages);

    // ---- exported lines (engine_exported_lines.cpp) ---------------------------------------------
    std::string export_line(int port);

private:
    using ActiveCall = engine_detail::ActiveCall;
    using ExportedLine = engine_detail::ExportedLine;

    // ---- lines and devices (engine_devices.cpp) -------------------------------------------------
    DeviceInfo device_at(int index) const;
    int index_of(int port) const;
    const ExchangeLine* line_on(int port) const;
    void check_free_line(int port) const;
    static void apply_classes(DeviceInfo& d);

    // ---- jobs and logs (engine_jobs.cpp) --------------------------------------------------------
    PrepareRequest prepare_request(const LogEntry& e, const std::string& output, TimePoint when) const;
    PrepareResult prepare(const PrepareRequest& request);

    // ---- the schedule and the engine thread (engine_scheduler.cpp) ------------------------------
    void run();
    void flush_events(std::unique_lock<std::mutex>& lk);
    bool start_due_jobs();
    int route(const LogEntry& e, const std::vector<DeviceInfo>& devices) const;
    void attempt_failed(LogEntry& e, int port, const std::string& reason, bool final);

    // ---- call supervision (engine_calls.cpp) ----------------------------------------------------
    void start_call(LogEntry& e, const DeviceInfo& dev, const std::vector<DeviceInfo>& devices, TimePoint now);
    bool busy(int port) const;
    void set_status(int port, CallStatus code, const std::function<void(DeviceStatus&)>& fill = {},
                    const std::string& text = {});
    void changed(std::int64_t id);
    void look_at_call(ActiveCall& c);
    void finish_call(ActiveCall& c, bool engine_stopping);

    // ---- receptions (engine_receptions.cpp) -----------------------------------------------------
    std::string incoming_name();
    void finish_reception(const ActiveCall& c, const CallOutcome& out, TimePoint now, int seconds);
    void name_received_file(LogEntry& r);
    void recover_cut_receptions();
    TimePoint modified_at(const std::string& path) const;

    // ---- exported lines (engine_exported_lines.cpp) ---------------------------------------------
    void call_modem_line(LogEntry& e, const DeviceInfo& dev, const ExchangeLine& target, ExportedLine& line,
                         const std::string& send_file);
    void service_modem_lines();
    void answer_modem_call(int port, ExportedLine& line, const std::string& number);

    EngineOptions options_;
    os::Clock& clock_;
    ServerFolder folder_;
    mutable LogStore store_;
    mutable std::mutex m_;
    std::mutex prepare_m_;
    std::condition_variable cv_, idle_cv_;
    std::vector<ExchangeLine> lines_;
    std::list<std::unique_ptr<ActiveCall>> calls_;
    std::map<int, DeviceStatus> statuses_;
    std::map<int, int> cut_after_pages_;
    std::map<int, ExportedLine> exported_;
    std::uint64_t incoming_counter_ = 0;
    std::vector<std::function<void(EngineListener&)>> events_;
    std::int64_t current_log_id_ = 0;
    std::uint64_t wake_gen_ = 0, idle_gen_ = 0;
    std::uint64_t check_counter_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace fax
