// Jobs taken in (checked, their pages prepared once, queued), cancelled and deleted, and the logs
// read back.
#include "fax_engine_impl.h"

#include "fax/engine/dial_text.h"
#include "fax/engine/modem_commands.h"
#include "fax/engine/time_text.h"
#include "os/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace fax {

using engine_detail::check_dial_number;

namespace {

// Why a job's file cannot be sent, empty when it can be read. Only a regular file is opened:
// a named pipe or a device given as a page file would hold the caller for ever.
std::string unreadable(const std::string& path) {
    // A path with a newline is refused without being opened.
    if (path.find('\n') != std::string::npos) return "cannot be read";
    const os::RegularFileOpen opened = os::open_regular_file(path);
    switch (opened.status) {
    // The file is opened only to check it; the descriptor is closed at once.
    case os::RegularFileOpen::Status::Opened: ::close(opened.fd); return {};
    case os::RegularFileOpen::Status::NotRegular: return "cannot be read: it is not a regular file";
    // A missing file and an unreadable one get the same message.
    case os::RegularFileOpen::Status::NotFound:
    case os::RegularFileOpen::Status::Unreadable: break;
    }
    return "cannot be read";
}

} // namespace

std::int64_t FaxEngine::Impl::send_fax(const FaxJob& job) {
    // All checks run before the lock is taken, and the first that fails throws, so nothing is
    // stored for a bad job.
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
    // 7 * 86400 is 604800 seconds, the week named in the message.
    if (job.retry_interval_seconds < 0 || job.retry_interval_seconds > 7 * 86400)
        throw EngineError(EngineErrc::BadJobValue, "The retry interval must be 0 to 604800 seconds");
    if (job.priority != 0 && job.priority != 1)
        throw EngineError(EngineErrc::BadJobValue, "The priority must be 0 (normal) or 1 (high)");
    if (!is_printable_line(job.station_id) || job.station_id.size() > 20)
        throw EngineError(EngineErrc::BadJobValue,
                          "The station id must be at most 20 printable characters");
    // With no date and no time the job is due now; when either one is given, both go to
    // parse_job_time, with now as the reference moment.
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
    // A given port is checked first and the queue is then not checked; a job with neither may go
    // to any device.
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
    // The log entry is added only after preparation worked, carrying the prepared page count.
    entry.pages = prepared.pages;
    entry.id = store_.add_log(entry, entry.send_date);
    const auto id = entry.id;
    events_.push_back([id](EngineListener& l) { l.log_added(id); });
    lk.unlock();
    // The added entry is announced by a queued event, and the engine thread is woken after the
    // lock is released.
    cv_.notify_all();
    return id;
}

void FaxEngine::Impl::cancel_fax(std::int64_t id) {
    std::unique_lock lk(m_);
    // A fax in a call is only flagged; finish_call writes the Cancelled result when the call ends.
    for (auto& c : calls_)
        if (c->log_id == id) {
            c->cancel = true;
            return;
        }
    auto entry = store_.log(id);
    // Outside a call, only a Pending entry can be cancelled; a finished or missing one throws
    // NoSuchFax.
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

std::vector<LogEntry> FaxEngine::Impl::logs(const SqlCondition& condition) const {
    std::lock_guard lk(m_);
    return store_.logs(condition);
}

std::vector<LogEntry> FaxEngine::Impl::logs_after(const SqlCondition& condition, std::int64_t after_id,
                                                  std::size_t limit) const {
    std::lock_guard lk(m_);
    return store_.logs_after(condition, after_id, limit);
}

std::optional<LogEntry> FaxEngine::Impl::log_entry(std::int64_t id) const {
    std::lock_guard lk(m_);
    return store_.log(id);
}

void FaxEngine::Impl::delete_log_entry(std::int64_t id) {
    std::unique_lock lk(m_);
    // An entry in a call is cancelled and deleted by finish_call once the call has ended.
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

PrepareRequest FaxEngine::Impl::prepare_request(const LogEntry& e, const std::string& output, TimePoint when) const {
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
    // A banner is set only when the entry has a template; its font and size come from the options,
    // with their fallbacks when the options were never set.
    if (!e.banner.empty()) {
        r.banner.text_template = e.banner;
        r.banner.font_family = store_.option("BannerFont").value_or("Arial");
        // set_server_option stores BannerSize only as digits from 4 to 72, so std::stoi gets a
        // number here.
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
PrepareResult FaxEngine::Impl::prepare(const PrepareRequest& request) {
    std::lock_guard lk(prepare_m_);
    try {
        // Any exception from the preparer becomes a failed result carrying its message, so callers
        // only need to check ok.
        return options_.preparer->prepare(request);
    } catch (const std::exception& error) {
        PrepareResult failed;
        failed.error = error.what();
        return failed;
    }
}

} // namespace fax
