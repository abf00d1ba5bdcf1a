#include "fax/engine/fax_engine.h"

#include "fax/engine/cut_reception.h"
#include "fax/engine/dial_text.h"
#include "fax/engine/fax_call.h"
#include "fax/engine/line_settings.h"
#include "fax/engine/log_store.h"
#include "fax/engine/modem_commands.h"
#include "fax/engine/modem_port.h"
#include "fax/engine/server_folder.h"
#include "fax/engine/time_text.h"
#include "os/clock.h"
#include "os/whole_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace fax {

namespace {

using namespace std::chrono_literals;

// Blocks of 20 ms exchanged between two looks at the schedule when the line runs free.
constexpr int kFastBlocks = 50;
constexpr auto kBlockTime = 20ms;
// How often an idle engine looks at the clock.
constexpr auto kIdlePoll = 250ms;

struct OptionRule {
    const char* name;
    const char* fallback;
};
constexpr OptionRule kOptions[] = {
    {"AutoReceive", "OFF"},
    {"BannerFont", "Arial"},
    {"BannerSize", "12"},
};

const OptionRule* find_option(const std::string& name) {
    for (const OptionRule& rule : kOptions)
        if (strcasecmp(rule.name, name.c_str()) == 0) return &rule;
    return nullptr;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void check_modem_string(const std::string& text, const char* what) {
    if (!is_printable_line(text))
        throw EngineError(EngineErrc::BadModemString,
                          std::string("The ") + what + " string must be one line of printable characters");
}

void check_dial_number(const std::string& number, EngineErrc code, const std::string& what) {
    if (const auto bad = bad_dial_character(number)) {
        if (number.empty()) throw EngineError(code, "The " + what + " is empty");
        throw EngineError(code, "The " + what + " \"" + plain_station_text(number) +
                                    "\" holds a character that is not a dial character at position " +
                                    std::to_string(*bad + 1));
    }
}

// Why a job's file cannot be sent, empty when it can be read. Only a regular file is opened:
// a named pipe or a device given as a page file would hold the caller for ever.
std::string unreadable(const std::string& path) {
    if (path.find('\n') != std::string::npos) return "cannot be read";
    const os::RegularFileOpen opened = os::open_regular_file(path);
    switch (opened.status) {
    case os::RegularFileOpen::Status::Opened: ::close(opened.fd); return {};
    case os::RegularFileOpen::Status::NotRegular: return "cannot be read: it is not a regular file";
    case os::RegularFileOpen::Status::NotFound:
    case os::RegularFileOpen::Status::Unreadable: break;
    }
    return "cannot be read";
}

// The result of a received fax whose call broke off.
std::string interrupted_after(int pages, const std::string& why) {
    return "Call interrupted after " + std::to_string(pages) + (pages == 1 ? " page: " : " pages: ") + why;
}

// A program on a modem line rings this often, and a call to it that is not answered this long
// fails with "No answer".
constexpr auto kRingEvery = std::chrono::seconds(5);
constexpr auto kRingFor = std::chrono::seconds(60);
constexpr auto kHangupGrace = std::chrono::seconds(3);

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

} // namespace

class FaxEngine::Impl {
public:
    explicit Impl(EngineOptions options)
        : options_(std::move(options)),
          clock_(options_.clock ? *options_.clock : os::clock()),
          folder_(options_.folder.empty() ? ServerFolder::default_path() : options_.folder),
          store_(folder_.store_path()) {
        if (!options_.preparer)
            throw EngineError(EngineErrc::PreparationFailed, "The fax engine needs a page preparer");
        store_.requeue_interrupted(local_time_text(clock_.now()));
        recover_cut_receptions();
        lines_ = read_line_settings(folder_.lines_path());
        thread_ = std::thread([this] { run(); });
    }

    ~Impl() {
        {
            std::lock_guard lk(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    const std::string& folder() const { return folder_.path(); }

    // ---- lines -------------------------------------------------------------------------
    std::vector<ExchangeLine> lines() const {
        std::lock_guard lk(m_);
        return lines_;
    }

    void set_line(int port, const std::string& given_number) {
        if (port < kFirstLinePort || port > kLastLinePort)
            throw EngineError(EngineErrc::BadJobValue, "A line's port must be 1 to 32767");
        check_dial_number(given_number, EngineErrc::BadLineNumber, "line number");
        // Kept as the lines file reads it back: blanks at the ends are no part of the number,
        // and a number of blanks alone is empty.
        const std::string number = trimmed_line_number(given_number);
        check_dial_number(number, EngineErrc::BadLineNumber, "line number");
        std::lock_guard lk(m_);
        auto lines = lines_;
        auto it = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.port == port; });
        if (it != lines.end())
            it->number = number;
        else
            lines.push_back({port, number});
        std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.port < b.port; });
        write_line_settings(folder_.lines_path(), lines);
        lines_ = lines;
    }

    void remove_line(int port) {
        std::lock_guard lk(m_);
        auto lines = lines_;
        const auto before = lines.size();
        std::erase_if(lines, [&](auto& l) { return l.port == port; });
        if (lines.size() == before)
            throw EngineError(EngineErrc::NoSuchLine, "There is no line on port " + std::to_string(port));
        write_line_settings(folder_.lines_path(), lines);
        lines_ = lines;
    }

    // ---- devices -----------------------------------------------------------------------
    int device_count() const {
        std::lock_guard lk(m_);
        return static_cast<int>(store_.devices().size());
    }

    DeviceInfo device(int index) const {
        std::lock_guard lk(m_);
        return device_at(index);
    }

    void set_device(int index, const DeviceInfo& changed) {
        check_modem_string(changed.init, "init");
        check_modem_string(changed.reset, "reset");
        if (changed.queue < 0 || changed.queue > 32767)
            throw EngineError(EngineErrc::BadJobValue, "A device's queue must be 0 to 32767");
        std::lock_guard lk(m_);
        DeviceInfo d = changed;
        d.port = device_at(index).port;
        store_.put_device(d);
    }

    void add_device(int port) {
        std::lock_guard lk(m_);
        if (!line_on(port))
            throw EngineError(EngineErrc::NoSuchLine, "There is no line on port " + std::to_string(port));
        for (const DeviceInfo& d : store_.devices())
            if (d.port == port)
                throw EngineError(EngineErrc::DeviceExists,
                                  "There is a device on port " + std::to_string(port) + " already");
        DeviceInfo d;
        d.port = port;
        apply_classes(d);
        store_.put_device(d);
    }

    void remove_device(int port) {
        std::lock_guard lk(m_);
        if (!store_.remove_device(port))
            throw EngineError(EngineErrc::NoSuchDevice, "There is no device on port " + std::to_string(port));
        for (auto& c : calls_)
            if (c->tx_port == port || c->rx_port == port) c->cut_reason = "Device removed";
        statuses_.erase(port);
    }

    void auto_detect() {
        {
            std::lock_guard lk(m_);
            auto devices = store_.devices();
            for (const ExchangeLine& line : lines_) {
                auto it = std::find_if(devices.begin(), devices.end(),
                                       [&](auto& d) { return d.port == line.port; });
                DeviceInfo d;
                if (it != devices.end()) d = *it;
                d.port = line.port;
                apply_classes(d);
                store_.put_device(d);
            }
            events_.push_back([](EngineListener& l) { l.configuration_done(); });
        }
        cv_.notify_all();
    }

    DeviceStatus status(int index) const {
        std::lock_guard lk(m_);
        const int port = device_at(index).port;
        auto it = statuses_.find(port);
        if (it == statuses_.end()) {
            DeviceStatus idle;
            idle.text = call_status_text(CallStatus::Idle);
            return idle;
        }
        return it->second;
    }

    std::int64_t current_fax_log_id() const {
        std::lock_guard lk(m_);
        return current_log_id_;
    }

    // ---- options -----------------------------------------------------------------------
    std::string server_option(const std::string& name) const {
        const OptionRule* rule = find_option(name);
        if (!rule) throw EngineError(EngineErrc::UnknownOption, "There is no server option \"" + name + "\"");
        std::lock_guard lk(m_);
        return store_.option(rule->name).value_or(rule->fallback);
    }

    void set_server_option(const std::string& name, const std::string& value) {
        const OptionRule* rule = find_option(name);
        if (!rule) throw EngineError(EngineErrc::UnknownOption, "There is no server option \"" + name + "\"");
        std::string stored = value;
        const std::string option = rule->name;
        if (option == "AutoReceive") {
            stored = upper(value);
            if (stored != "ON" && stored != "OFF")
                throw EngineError(EngineErrc::BadOptionValue, "AutoReceive takes \"ON\" or \"OFF\"");
        } else if (option == "BannerSize") {
            char* end = nullptr;
            const long size = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || size < 4 || size > 72)
                throw EngineError(EngineErrc::BadOptionValue, "BannerSize takes a point size from 4 to 72");
            stored = std::to_string(size);
        } else if (!is_printable_line(value)) {
            throw EngineError(EngineErrc::BadOptionValue, option + " takes one line of printable characters");
        }
        {
            std::lock_guard lk(m_);
            store_.set_option(option, stored);
        }
        cv_.notify_all(); // AutoReceive may let a waiting call through
    }

    // ---- jobs --------------------------------------------------------------------------
    std::int64_t send_fax(const FaxJob& job) {
        check_dial_number(job.recipient_fax, EngineErrc::BadDialNumber, "fax number");
        if (job.files.empty() && job.cover_page.empty())
            throw EngineError(EngineErrc::NothingToSend, "The fax has no files and no cover page");
        for (const std::string& file : job.files)
            if (const std::string why = unreadable(file); !why.empty())
                throw EngineError(EngineErrc::FileUnreadable, "The file " + file + " " + why);
        if (!job.cover_page.empty())
            if (const std::string why = unreadable(job.cover_page); !why.empty())
                throw EngineError(EngineErrc::FileUnreadable, "The cover page " + job.cover_page + " " + why);
        if (job.resolution != 0 && job.resolution != 1)
            throw EngineError(EngineErrc::BadJobValue, "The resolution must be 0 (204x98) or 1 (204x196)");
        if (job.retries < 0 || job.retries > 100)
            throw EngineError(EngineErrc::BadJobValue, "The retries must be 0 to 100");
        if (job.retry_interval_seconds < 0 || job.retry_interval_seconds > 7 * 86400)
            throw EngineError(EngineErrc::BadJobValue, "The retry interval must be 0 to 604800 seconds");
        if (job.priority != 0 && job.priority != 1)
            throw EngineError(EngineErrc::BadJobValue, "The priority must be 0 (normal) or 1 (high)");
        if (!is_printable_line(job.station_id) || job.station_id.size() > 20)
            throw EngineError(EngineErrc::BadJobValue,
                              "The station id must be at most 20 printable characters");
        const auto when = job.date.empty() && job.time.empty()
                              ? std::optional(clock_.now())
                              : parse_job_time(job.date, job.time, clock_.now());
        if (!when)
            throw EngineError(EngineErrc::BadDateTime, "The date \"" + plain_station_text(job.date) +
                                                           "\" and time \"" + plain_station_text(job.time) +
                                                           "\" are not a moment (mm-dd-yyyy, hh:mm)");

        LogEntry entry;
        entry.state = LogState::Pending;
        entry.recipient_name = job.recipient_name;
        entry.recipient_company = job.recipient_company;
        entry.recipient_fax = job.recipient_fax;
        entry.sender_name = job.sender_name;
        entry.sender_company = job.sender_company;
        entry.sender_voice = job.sender_voice;
        entry.sender_fax = job.sender_fax;
        entry.comments = job.comments;
        entry.cover_page = job.cover_page;
        entry.files = job.files;
        entry.resolution = job.resolution;
        entry.send_date = local_time_text(*when);
        entry.retries = job.retries;
        entry.retry_interval_seconds = job.retry_interval_seconds;
        entry.priority = job.priority;
        entry.queue = job.queue;
        entry.requested_port = job.port;
        entry.station_id = job.station_id;
        entry.banner = job.banner;
        entry.ecm = job.ecm;

        std::unique_lock lk(m_);
        const auto devices = store_.devices();
        if (job.port) {
            auto it = std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.port == *job.port; });
            if (it == devices.end() || !it->can_send)
                throw EngineError(EngineErrc::NoSuchDevice,
                                  "There is no device with send rights on port " + std::to_string(*job.port));
        } else if (job.queue) {
            if (std::none_of(devices.begin(), devices.end(),
                             [&](auto& d) { return d.queue == *job.queue && d.can_send; }))
                throw EngineError(EngineErrc::NoSuchQueue,
                                  "No device with send rights serves queue " + std::to_string(*job.queue));
        }
        // The pages are prepared once now, so that a file that cannot be sent is an error of
        // this call and not of a call in an hour. The lock is let go meanwhile: conversion
        // may take a while and the engine's other callers need not wait for it.
        const std::string check = folder_.outgoing_dir() + "/.check-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(++check_counter_) + ".tif";
        const PrepareRequest request = prepare_request(entry, check, *when);
        lk.unlock();
        const PrepareResult prepared = prepare(request);
        std::remove(check.c_str());
        if (!prepared.ok) throw EngineError(EngineErrc::PreparationFailed, prepared.error);
        lk.lock();
        entry.pages = prepared.pages;
        entry.id = store_.add_log(entry, entry.send_date);
        const auto id = entry.id;
        events_.push_back([id](EngineListener& l) { l.log_added(id); });
        lk.unlock();
        cv_.notify_all();
        return id;
    }

    void cancel_fax(std::int64_t id) {
        std::unique_lock lk(m_);
        for (auto& c : calls_)
            if (c->log_id == id) {
                c->cancel = true;
                return;
            }
        auto entry = store_.log(id);
        if (!entry || entry->state != LogState::Pending)
            throw EngineError(EngineErrc::NoSuchFax, "There is no pending or sending fax " + std::to_string(id));
        entry->state = LogState::Failed;
        entry->result = "Cancelled";
        entry->sent_date = local_time_text(clock_.now());
        store_.update_log(*entry, "");
        events_.push_back([id](EngineListener& l) { l.log_changed(id); });
        lk.unlock();
        cv_.notify_all();
    }

    std::vector<LogEntry> logs(const SqlCondition& condition) const {
        std::lock_guard lk(m_);
        return store_.logs(condition);
    }

    std::vector<LogEntry> logs_after(const SqlCondition& condition, std::int64_t after_id, std::size_t limit) const {
        std::lock_guard lk(m_);
        return store_.logs_after(condition, after_id, limit);
    }

    std::optional<LogEntry> log_entry(std::int64_t id) const {
        std::lock_guard lk(m_);
        return store_.log(id);
    }

    void delete_log_entry(std::int64_t id) {
        std::unique_lock lk(m_);
        for (auto& c : calls_)
            if (c->log_id == id) {
                c->cancel = true;
                c->delete_after = true;
                return;
            }
        if (!store_.delete_log(id))
            throw EngineError(EngineErrc::NoSuchLogEntry, "There is no log entry " + std::to_string(id));
        events_.push_back([id](EngineListener& l) { l.log_removed(id); });
        lk.unlock();
        cv_.notify_all();
    }

    std::string export_line(int port) {
        std::lock_guard lk(m_);
        if (!line_on(port))
            throw EngineError(EngineErrc::NoSuchLine, "There is no line on port " + std::to_string(port));
        for (const DeviceInfo& d : store_.devices())
            if (d.port == port)
                throw EngineError(EngineErrc::DeviceExists,
                                  "There is a device on port " + std::to_string(port) + " already");
        auto& line = exported_[port];
        if (!line.port) line.port = std::make_unique<ModemPort>();
        cv_.notify_all();
        return line.port->device_path();
    }

    void cut_line(int port) {
        std::lock_guard lk(m_);
        for (auto& c : calls_)
            if (c->tx_port == port || c->rx_port == port || c->modem_port == port) c->cut_reason = "Line cut";
    }

    void cut_line_after_pages(int port, int pages) {
        std::lock_guard lk(m_);
        cut_after_pages_[port] = pages;
    }

    bool wait_until_idle(std::chrono::milliseconds timeout) {
        std::unique_lock lk(m_);
        const auto wanted = ++wake_gen_;
        cv_.notify_all();
        return idle_cv_.wait_for(lk, timeout, [&] { return idle_gen_ >= wanted; });
    }

private:
    // ---- helpers under the lock ----------------------------------------------------------
    DeviceInfo device_at(int index) const {
        const auto devices = store_.devices();
        if (index < 0 || index >= static_cast<int>(devices.size()))
            throw EngineError(EngineErrc::NoSuchDevice, "There is no device " + std::to_string(index));
        return devices[index];
    }

    int index_of(int port) const {
        const auto devices = store_.devices();
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i].port == port) return static_cast<int>(i);
        return -1;
    }

    const ExchangeLine* line_on(int port) const {
        for (const ExchangeLine& line : lines_)
            if (line.port == port) return &line;
        return nullptr;
    }

    static void apply_classes(DeviceInfo& d) {
        ModemCommandLine modem;
        const FaxClasses classes = fax_classes_from_reply(modem.command("AT+FCLASS=?"));
        d.class1 = classes.class1;
        d.class2 = classes.class2;
        d.class20 = classes.class20;
    }

    bool busy(int port) const {
        return std::any_of(calls_.begin(), calls_.end(), [&](auto& c) {
            return c->tx_port == port || c->rx_port == port || c->modem_port == port;
        });
    }

    PrepareRequest prepare_request(const LogEntry& e, const std::string& output, TimePoint when) const {
        PrepareRequest r;
        r.files = e.files;
        r.cover_page = e.cover_page;
        r.cover.recipient = e.recipient_name;
        r.cover.recipient_company = e.recipient_company;
        r.cover.recipient_fax = e.recipient_fax;
        r.cover.sender = e.sender_name;
        r.cover.sender_company = e.sender_company;
        r.cover.sender_fax = e.sender_fax;
        r.cover.comments = e.comments;
        r.cover.date = job_date_text(when);
        r.cover.pages = e.pages;
        if (!e.banner.empty()) {
            r.banner.text_template = e.banner;
            r.banner.font_family = store_.option("BannerFont").value_or("Arial");
            r.banner.point_size = std::stoi(store_.option("BannerSize").value_or("12"));
        }
        r.sender = e.sender_name;
        r.recipient = e.recipient_name;
        r.date_text = job_date_text(when);
        r.time_text = job_time_text(when);
        r.resolution = e.resolution;
        r.output_path = output;
        return r;
    }

    // One preparation at a time: the preparer need not be thread-safe. send_fax holds no m_
    // while it waits here, so the engine thread may come here holding m_.
    PrepareResult prepare(const PrepareRequest& request) {
        std::lock_guard lk(prepare_m_);
        try {
            return options_.preparer->prepare(request);
        } catch (const std::exception& error) {
            PrepareResult failed;
            failed.error = error.what();
            return failed;
        }
    }

    void set_status(int port, CallStatus code, const std::function<void(DeviceStatus&)>& fill = {},
                    const std::string& text = {}) {
        if (port == 0) return; // a modem line's program has no device status
        DeviceStatus& s = statuses_[port];
        if (fill) fill(s);
        s.code = code;
        s.text = text.empty() ? call_status_text(code) : text;
        if (s.log_id) current_log_id_ = s.log_id;
        const int index = index_of(port);
        events_.push_back([index, code, snapshot = s](EngineListener& l) { l.fax_status(index, code, snapshot); });
    }

    void changed(std::int64_t id) {
        events_.push_back([id](EngineListener& l) { l.log_changed(id); });
    }

    // An attempt that did not get the fax through: another try later, or the end.
    void attempt_failed(LogEntry& e, int port, const std::string& reason, bool final) {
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

    // Picks the device for a job: its port, else a device of its queue, else any device that
    // may send. 0 when the fitting devices are all busy; -1 when none fits at all.
    int route(const LogEntry& e, const std::vector<DeviceInfo>& devices) const {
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

    bool start_due_jobs() {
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

    void start_call(LogEntry& e, const DeviceInfo& dev, const std::vector<DeviceInfo>& devices, TimePoint now) {
        e.state = LogState::Sending;
        e.port = dev.port;
        e.pages_done = 0; // the pages of this call, as the other side confirms them
        store_.update_log(e, "");
        changed(e.id);
        set_status(dev.port, CallStatus::InitializingModem, [&](DeviceStatus& s) {
            s = DeviceStatus{};
            s.log_id = e.id;
            s.destination = e.recipient_name;
            s.number = e.recipient_fax;
            s.pages = e.pages;
        });
        {
            ModemCommandLine modem;
            const ModemReply reply = modem.command(dev.init);
            if (!reply.ok)
                return attempt_failed(e, dev.port,
                                      "The init string \"" + dev.init + "\" was answered with " +
                                          (reply.result.empty() ? std::string("nothing") : reply.result),
                                      false);
        }
        const std::string send_file = folder_.outgoing_dir() + "/fax" + std::to_string(e.id) + ".tif";
        const PrepareResult prepared = prepare(prepare_request(e, send_file, now));
        if (!prepared.ok) return attempt_failed(e, dev.port, prepared.error, true);
        e.fax_file = send_file;
        e.pages = prepared.pages;

        set_status(dev.port, CallStatus::Dialing, [&](DeviceStatus& s) { s.pages = e.pages; });
        const std::string digits = dialled_digits(e.recipient_fax);
        const ExchangeLine* target = nullptr;
        for (const ExchangeLine& line : lines_)
            if (dialled_digits(line.number) == digits) target = &line;
        if (!target) return attempt_failed(e, dev.port, "The number " + e.recipient_fax + " is not in service", false);
        if (target->port == dev.port || busy(target->port)) return attempt_failed(e, dev.port, "Busy", false);
        if (auto exported = exported_.find(target->port); exported != exported_.end())
            return call_modem_line(e, dev, *target, exported->second, send_file);
        auto answerer = std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.port == target->port; });
        if (answerer == devices.end() || !answerer->can_receive ||
            store_.option("AutoReceive").value_or("OFF") != "ON")
            return attempt_failed(e, dev.port, "No answer", false);

        set_status(answerer->port, CallStatus::Answering, [&](DeviceStatus& s) {
            s = DeviceStatus{};
            s.number = target->number;
        });
        auto call = std::make_unique<ActiveCall>();
        call->log_id = e.id;
        call->tx_port = dev.port;
        call->rx_port = answerer->port;
        call->dialled = e.recipient_fax;
        call->pages = e.pages;
        call->rx_temp = incoming_name();
        CallSetup setup;
        setup.send_file = send_file;
        setup.receive_file = call->rx_temp;
        const ExchangeLine* own = line_on(dev.port);
        setup.calling_id = !e.station_id.empty() ? e.station_id : own ? own->number : "";
        setup.answering_id = target->number;
        setup.ecm = e.ecm;
        if (auto it = cut_after_pages_.find(answerer->port); it != cut_after_pages_.end()) {
            setup.cut_after_pages = it->second;
            cut_after_pages_.erase(it);
        } else if (auto it2 = cut_after_pages_.find(dev.port); it2 != cut_after_pages_.end()) {
            setup.cut_after_pages = it2->second;
            cut_after_pages_.erase(it2);
        }
        call->call = std::make_unique<FaxCall>(setup);
        store_.update_log(e, "");
        calls_.push_back(std::move(call));
    }

    // A received fax is written into this file, made here readable by this user only; it is
    // removed again when the call brings no page.
    std::string incoming_name() {
        const std::string name = folder_.received_dir() + "/.incoming-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(++incoming_counter_) + ".tif";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return name;
    }

    // A device calls a program on a modem line: it rings until the program answers.
    void call_modem_line(LogEntry& e, const DeviceInfo& dev, const ExchangeLine& target, ExportedLine& line,
                         const std::string& send_file) {
        auto call = std::make_unique<ActiveCall>();
        call->log_id = e.id;
        call->tx_port = dev.port;
        call->modem_port = target.port;
        call->dialled = e.recipient_fax;
        call->pages = e.pages;
        CallSetup& setup = call->ringing_setup;
        setup.send_file = send_file;
        const ExchangeLine* own = line_on(dev.port);
        setup.calling_id = !e.station_id.empty() ? e.station_id : own ? own->number : "";
        setup.ecm = e.ecm;
        call->ring_started = std::chrono::steady_clock::now();
        if (line.answer_waiting) {
            line.answer_waiting = false;
            call->call = std::make_unique<ModemCall>(*line.port, true, setup);
            line.port->answered_locally();
        } else {
            line.port->ring();
            call->last_ring = call->ring_started;
        }
        store_.update_log(e, "");
        calls_.push_back(std::move(call));
    }

    // What the programs on modem lines did: dial, answer, hang up.
    void service_modem_lines() {
        const auto now = std::chrono::steady_clock::now();
        for (auto& [port, line] : exported_) {
            line.port->service();
            ActiveCall* current = nullptr;
            for (auto& c : calls_)
                if (c->modem_port == port) current = c.get();
            if (line.port->take_hangup_request()) {
                line.answer_waiting = false;
                // A program hangs up right after its last frame; the device's endpoint still
                // has to hear the end of the call before its T.30 session is over.
                if (current && current->call && !current->hangup_deadline)
                    current->hangup_deadline = now + kHangupGrace;
            }
            if (line.port->take_answer_request()) {
                if (current && !current->call) {
                    current->call = std::make_unique<ModemCall>(*line.port, true, current->ringing_setup);
                    line.port->answered_locally();
                } else if (!current) {
                    line.answer_waiting = true;
                }
            }
            if (current && current->hangup_deadline && now > *current->hangup_deadline)
                current->cut_reason = "The modem line hung up";
            if (current && !current->call) {
                if (now - current->ring_started > kRingFor) {
                    current->cut_reason = "No answer";
                } else if (now - current->last_ring >= kRingEvery) {
                    current->last_ring = now;
                    line.port->ring();
                }
            }
            if (auto number = line.port->take_dial_request()) answer_modem_call(port, line, *number);
        }
        // A ringing call that was given up ends here; it never had audio.
        for (auto it = calls_.begin(); it != calls_.end();) {
            ActiveCall& c = **it;
            if (!c.call && !c.cut_reason.empty()) {
                if (auto e = store_.log(c.log_id)) attempt_failed(*e, c.tx_port, c.cut_reason, false);
                it = calls_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // A program on modem line `port` dialled `number`: a device on that number answers.
    void answer_modem_call(int port, ExportedLine& line, const std::string& number) {
        const std::string digits = dialled_digits(number);
        const ExchangeLine* target = nullptr;
        for (const ExchangeLine& l : lines_)
            if (dialled_digits(l.number) == digits) target = &l;
        if (!target || target->port == port || busy(target->port)) return line.port->far_end_busy();
        const auto devices = store_.devices();
        auto answerer = std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.port == target->port; });
        if (answerer == devices.end() || !answerer->can_receive ||
            store_.option("AutoReceive").value_or("OFF") != "ON")
            return line.port->far_end_no_answer();
        set_status(answerer->port, CallStatus::Answering, [&](DeviceStatus& s) {
            s = DeviceStatus{};
            s.number = target->number;
        });
        auto call = std::make_unique<ActiveCall>();
        call->rx_port = answerer->port;
        call->modem_port = port;
        call->dialled = number;
        call->rx_temp = incoming_name();
        CallSetup setup;
        setup.receive_file = call->rx_temp;
        setup.answering_id = target->number;
        call->call = std::make_unique<ModemCall>(*line.port, false, setup);
        line.port->far_end_answered();
        calls_.push_back(std::move(call));
    }

    void look_at_call(ActiveCall& c) {
        if (c.cancel) c.call->cut("Cancelled");
        if (!c.cut_reason.empty()) c.call->cut(c.cut_reason);
        const CallProgress& p = c.call->progress();
        // The remote ids arrive during negotiation, one side after the other.
        if (p.negotiated) {
            statuses_[c.tx_port].remote_id = plain_station_text(p.id_seen_by_caller);
            statuses_[c.rx_port].remote_id = plain_station_text(p.id_seen_by_answerer);
        }
        if (p.negotiated && !c.negotiated_seen) {
            c.negotiated_seen = true;
            const auto fill_tx = [&](DeviceStatus& s) {
                s.connect_speed = p.bit_rate;
                s.remote_id = plain_station_text(p.id_seen_by_caller);
            };
            set_status(c.tx_port, CallStatus::Negotiating, fill_tx);
            set_status(c.rx_port, CallStatus::Negotiating, [&](DeviceStatus& s) {
                s.connect_speed = p.bit_rate;
                s.remote_id = plain_station_text(p.id_seen_by_answerer);
                s.log_id = c.log_id;
            });
            set_status(c.tx_port, CallStatus::SendingPage, fill_tx);
            set_status(c.rx_port, CallStatus::ReceivingPage);
        }
        if (p.pages_sent > c.pages_sent_seen) {
            c.pages_sent_seen = p.pages_sent;
            // Each page the other side confirmed is in the log at once: an engine that stops
            // (or is killed) in the middle of the call leaves the count of the pages that went.
            if (c.log_id) store_.set_pages_done(c.log_id, p.pages_sent);
            set_status(c.tx_port, CallStatus::PageSent, [&](DeviceStatus& s) {
                s.pages_done = p.pages_sent;
                s.percentage = c.pages ? std::min(100, p.pages_sent * 100 / c.pages) : 0;
            });
            if (p.pages_sent < c.pages) set_status(c.tx_port, CallStatus::SendingPage);
        }
        if (p.pages_received > c.pages_received_seen) {
            c.pages_received_seen = p.pages_received;
            // A receiver learns no page count from the sender: only the pages so far.
            set_status(c.rx_port, CallStatus::PageReceived,
                       [&](DeviceStatus& s) { s.pages_done = p.pages_received; });
            set_status(c.rx_port, CallStatus::ReceivingPage);
        }
    }

    void finish_call(ActiveCall& c, bool engine_stopping) {
        const CallOutcome out = c.call->finish();
        const auto now = clock_.now();
        const int seconds = static_cast<int>(out.progress.samples / Call::kSampleRate);

        if (auto found = c.log_id ? store_.log(c.log_id) : std::nullopt) {
            LogEntry e = *found;
            e.pages_done = out.progress.pages_sent;
            e.duration_seconds = seconds;
            e.remote_id = plain_station_text(out.progress.id_seen_by_caller);
            e.connect_speed = out.progress.bit_rate;
            if (out.completed) {
                e.state = LogState::Completed;
                e.sent_date = local_time_text(now);
                e.result = "OK";
                store_.update_log(e, "");
                changed(e.id);
                set_status(c.tx_port, CallStatus::FaxSent, [&](DeviceStatus& s) {
                    s.pages_done = out.progress.pages_sent;
                    s.percentage = 100;
                });
            } else if (c.cancel) {
                e.state = LogState::Failed;
                e.sent_date = local_time_text(now);
                e.result = "Cancelled";
                store_.update_log(e, "");
                changed(e.id);
                set_status(c.tx_port, CallStatus::Cancelled);
            } else if (engine_stopping) {
                e.state = LogState::Pending;
                e.result = "Engine stopped during the call";
                store_.update_log(e, local_time_text(now));
            } else {
                attempt_failed(e, 0, out.reason, false);
                set_status(c.tx_port, CallStatus::CallFailed, {}, out.reason);
            }
            if (c.delete_after && store_.delete_log(c.log_id)) {
                const auto id = c.log_id;
                events_.push_back([id](EngineListener& l) { l.log_removed(id); });
            }
        }
        if (c.rx_port) finish_reception(c, out, now, seconds);
        for (int port : {c.tx_port, c.rx_port}) {
            if (port == 0) continue;
            const int index = index_of(port);
            if (index >= 0) {
                ModemCommandLine modem;
                modem.command(store_.devices()[index].reset);
            }
            set_status(port, CallStatus::PortClosed);
        }
    }

    // The answering side's log entry: the pages that arrived, kept also when the call broke.
    void finish_reception(const ActiveCall& c, const CallOutcome& out, TimePoint now, int seconds) {
        LogEntry r;
        r.state = LogState::Received;
        r.recipient_fax = c.dialled;
        r.remote_id = plain_station_text(out.progress.id_seen_by_answerer);
        r.port = c.rx_port;
        r.pages = r.pages_done = out.progress.pages_received;
        r.duration_seconds = seconds;
        r.connect_speed = out.progress.bit_rate;
        r.send_date = r.sent_date = local_time_text(now);
        r.result = out.completed ? "OK" : interrupted_after(out.progress.pages_received, out.reason);
        std::error_code ec;
        const bool kept = out.progress.pages_received > 0 && std::filesystem::exists(c.rx_temp, ec);
        // The entry names the file under its temporary name until it has its own, so that an
        // engine stopped in between finds the file taken and only gives it its name.
        if (kept) r.files = {r.fax_file = c.rx_temp};
        r.id = store_.add_log(r, "");
        if (kept)
            name_received_file(r);
        else
            std::filesystem::remove(c.rx_temp, ec); // holds no page
        const auto id = r.id;
        events_.push_back([id](EngineListener& l) { l.log_added(id); });
        events_.push_back([id](EngineListener& l) { l.fax_received(id); });
        set_status(c.rx_port, CallStatus::FaxReceived, [&](DeviceStatus& s) {
            s.pages_done = out.progress.pages_received;
            s.log_id = id;
        });
    }

    // Gives a received fax's file, which its entry names by its temporary name, the name of the
    // entry ("faxID.tif"); when that fails the file keeps its name and the entry says so.
    void name_received_file(LogEntry& r) {
        const std::string temp = r.fax_file;
        const std::string stays = " (the received file stays as " + temp + ")";
        const std::string final_name = folder_.received_dir() + "/fax" + std::to_string(r.id) + ".tif";
        std::error_code ec;
        std::filesystem::rename(temp, final_name, ec);
        if (!ec) {
            r.files = {r.fax_file = final_name};
            if (r.result.size() >= stays.size() && r.result.compare(r.result.size() - stays.size(), stays.size(), stays) == 0)
                r.result.erase(r.result.size() - stays.size());
        } else if (r.result.find(stays) == std::string::npos) {
            r.result += stays;
        }
        store_.update_log(r, "");
    }

    // What receptions a stopped engine left half done: the ".incoming" files of the received
    // folder (the folder's lock says no other engine writes them). Each becomes a received fax
    // of its whole pages, named as received faxes are, or goes when it holds none; one that an
    // entry names already (the engine stopped before giving it its name) only gets its name.
    void recover_cut_receptions() {
        namespace fs = std::filesystem;
        std::error_code ec;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder_.received_dir(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".recovering-", 0) == 0)
                fs::remove(entry.path(), ec); // a rewrite below that a stopped engine left
            else if (name.rfind(".incoming-", 0) == 0 && entry.path().extension() == ".tif")
                left.push_back(entry.path().string());
        }
        std::sort(left.begin(), left.end());
        for (const std::string& path : left) {
            if (auto named = store_.logs({"fax_file = ?", {path}}); !named.empty()) {
                name_received_file(named.front());
                continue;
            }
            const CutReception cut =
                keep_whole_pages(path, folder_.received_dir() + "/.recovering-" + std::to_string(::getpid()) + ".tif");
            if (cut.pages == 0) {
                fs::remove(path, ec);
                continue;
            }
            LogEntry r;
            r.state = LogState::Received;
            r.remote_id = plain_station_text(cut.remote_id);
            r.pages = r.pages_done = cut.pages;
            r.send_date = r.sent_date = local_time_text(modified_at(path));
            r.result = interrupted_after(cut.pages, "the engine stopped");
            r.files = {r.fax_file = path};
            r.id = store_.add_log(r, "");
            name_received_file(r);
            const auto id = r.id;
            events_.push_back([id](EngineListener& l) { l.log_added(id); });
            events_.push_back([id](EngineListener& l) { l.fax_received(id); });
        }
    }

    // When a file was last written: a cut reception's last page arrived then.
    TimePoint modified_at(const std::string& path) const {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return clock_.now();
        return std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    }

    void flush_events(std::unique_lock<std::mutex>& lk) {
        while (!events_.empty()) {
            auto batch = std::move(events_);
            events_.clear();
            lk.unlock();
            if (options_.listener)
                for (auto& event : batch) event(*options_.listener);
            lk.lock();
        }
    }

    void run() {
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

FaxEngine::FaxEngine(EngineOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
FaxEngine::~FaxEngine() = default;
const std::string& FaxEngine::folder() const { return impl_->folder(); }
std::vector<ExchangeLine> FaxEngine::lines() const { return impl_->lines(); }
void FaxEngine::set_line(int port, const std::string& number) { impl_->set_line(port, number); }
void FaxEngine::remove_line(int port) { impl_->remove_line(port); }
int FaxEngine::device_count() const { return impl_->device_count(); }
DeviceInfo FaxEngine::device(int index) const { return impl_->device(index); }
void FaxEngine::set_device(int index, const DeviceInfo& device) { impl_->set_device(index, device); }
void FaxEngine::add_device(int port) { impl_->add_device(port); }
void FaxEngine::remove_device(int port) { impl_->remove_device(port); }
void FaxEngine::auto_detect() { impl_->auto_detect(); }
DeviceStatus FaxEngine::status(int index) const { return impl_->status(index); }
std::int64_t FaxEngine::current_fax_log_id() const { return impl_->current_fax_log_id(); }
std::string FaxEngine::server_option(const std::string& name) const { return impl_->server_option(name); }
void FaxEngine::set_server_option(const std::string& name, const std::string& value) {
    impl_->set_server_option(name, value);
}
std::int64_t FaxEngine::send_fax(const FaxJob& job) { return impl_->send_fax(job); }
void FaxEngine::cancel_fax(std::int64_t id) { impl_->cancel_fax(id); }
std::vector<LogEntry> FaxEngine::logs(const SqlCondition& condition) const { return impl_->logs(condition); }
std::vector<LogEntry> FaxEngine::logs_after(const SqlCondition& condition, std::int64_t after_id, std::size_t limit) const {
    return impl_->logs_after(condition, after_id, limit);
}
std::optional<LogEntry> FaxEngine::log_entry(std::int64_t id) const { return impl_->log_entry(id); }
void FaxEngine::delete_log_entry(std::int64_t id) { impl_->delete_log_entry(id); }
std::string FaxEngine::export_line(int port) { return impl_->export_line(port); }
void FaxEngine::cut_line(int port) { impl_->cut_line(port); }
void FaxEngine::cut_line_after_pages(int port, int pages) { impl_->cut_line_after_pages(port, pages); }
bool FaxEngine::wait_until_idle(std::chrono::milliseconds timeout) { return impl_->wait_until_idle(timeout); }

} // namespace fax
