/*
 * Implements the fax service without hardware. The log lives in a private in-memory SQLite table,
 * while devices, options and per-device status live in plain containers. Sends, cancels and
 * imports are only recorded, and SentJobs, CancelledFaxes and Imports read those records back.
 * mutex_ guards all state, and notify_mutex_ serialises notifications. Every change that raises a
 * notice releases mutex_ first, because Notify takes it again to copy the sinks.
 */
#include "fax/in_memory_fax_service.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "fax/log_columns.h"
#include "fax/log_field_table.h"

namespace fax {
namespace {

// This column order fixes Select's read indexes 0–19 and InsertEntry's bind positions 1–20.
// Changing the list means changing both of them.
const char* kColumns =
    "id, kind, to_name, to_company, to_fax, from_name, from_company, from_fax, from_voice, "
    "send_at, sent_at, pages, duration, retry_count, priority, resolution, port, remote_id, "
    "comments, files";

// The store's column or expression for each grid column, in the order of kLogColumns.
const char* kStoreExpr[kLogColumnCount] = {
    "kind", "to_name", "to_company", "to_fax", "from_name", "from_company", "from_fax",
    "from_voice", "send_at", "substr(send_at, 12, 5)", "sent_at", "substr(sent_at, 12, 5)",
    "pages", "duration", "retry_count", "priority", "resolution", "port", "remote_id",
    "comments", "files", "id"};

// Option names are stored upper-cased, so "AutoReceive" and "AUTORECEIVE" name the same option.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Joins file names with '+'. For example, {"a", "b"} gives "a+b", and an empty list gives "".
std::string JoinFiles(const std::vector<std::string>& files) {
    std::string text;
    for (const auto& f : files) text += (text.empty() ? "" : "+") + f;
    return text;
}

// Splits on '+' and drops empty pieces, so "a++b+" gives {"a", "b"}.
std::vector<std::string> SplitFiles(const std::string& text) {
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t plus = text.find('+', start);
        if (plus == std::string::npos) plus = text.size();
        if (plus > start) files.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    return files;
}

// Local time formatted as "YYYY-MM-DD hh:mm:ss", which is 19 characters.
std::string NowText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// "mm-dd-yyyy" and "hh:mm" -> "yyyy-mm-dd hh:mm:00"; now for empty texts.
std::string ScheduledText(const std::string& date, const std::string& time) {
    // The current day and clock are the defaults. The day is the first 10 characters and the clock
    // is the 8 characters after the space.
    const std::string now = NowText();
    std::string day = now.substr(0, 10), clock = now.substr(11, 8);
    // Only the lengths are checked. A date of any length other than 10 keeps today's date, and a
    // time of any length other than 5 keeps the current clock.
    if (date.size() == 10) day = date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
    if (time.size() == 5) clock = time + ":00";
    return day + " " + clock;
}

void BindText(sqlite3_stmt* stmt, int at, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the joined file list may
    // be destroyed right after binding. The explicit length keeps any embedded zero bytes.
    sqlite3_bind_text(stmt, at, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    // A NULL column reads back as an empty string. For example, an unsent entry's sent_at, which
    // is stored as NULL, comes back as "".
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

InMemoryFaxService::InMemoryFaxService() {
    // Each instance opens its own in-memory database, which is discarded when the database is
    // closed.
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw ServiceError("the log store cannot be opened");
    Exec("CREATE TABLE logs (id INTEGER PRIMARY KEY, kind INTEGER, to_name TEXT, to_company TEXT, "
         "to_fax TEXT, from_name TEXT, from_company TEXT, from_fax TEXT, from_voice TEXT, "
         "send_at TEXT, sent_at TEXT, pages INTEGER, duration INTEGER, retry_count INTEGER, "
         "priority INTEGER, resolution INTEGER, port INTEGER, remote_id TEXT, comments TEXT, "
         "files TEXT)");
    // Automatic receiving starts off.
    options_["AUTORECEIVE"] = "OFF";
}

InMemoryFaxService::~InMemoryFaxService() { sqlite3_close(db_); }

// SQLite's error text is freed before the exception carries a copy of it.
void InMemoryFaxService::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw ServiceError("log store: " + text);
    }
}

// Maps each grid column's field to a store expression and type. The time columns take characters
// 12–16 of "YYYY-MM-DD hh:mm:ss", which are "hh:mm".
FieldResolver InMemoryFaxService::LogFields() const {
    LogFieldTable table;
    for (int c = 0; c < kLogColumnCount; ++c)
        table.add(kLogColumns[c].field, {kStoreExpr[c], kLogColumns[c].type});
    return table.resolver();
}

std::vector<LogEntry> InMemoryFaxService::Logs(const SqlCondition& condition) {
    std::lock_guard lock(mutex_);
    // An empty condition selects every entry. Otherwise the condition's SQL becomes the WHERE
    // clause and its parameters are bound in order. Either way, results are in id order.
    return Select(condition.sql.empty() ? " ORDER BY id" : " WHERE " + condition.sql + " ORDER BY id",
                  condition.params);
}

std::vector<LogEntry> InMemoryFaxService::LogsAfter(const SqlCondition& condition, std::int64_t after_id,
                                                    std::size_t limit) {
    std::lock_guard lock(mutex_);
    // The parameters must follow the placeholders' order. For example, the condition "kind = ?"
    // with {2}, an after_id of 10 and a limit of 50 gives "WHERE id > ? AND (kind = ?) ORDER BY id
    // LIMIT ?" bound to {10, 2, 50}. The parentheses keep an OR in the condition from escaping the
    // id test.
    std::vector<SqlValue> params{after_id};
    params.insert(params.end(), condition.params.begin(), condition.params.end());
    params.push_back(static_cast<std::int64_t>(limit));
    std::string tail = " WHERE id > ?";
    if (!condition.sql.empty()) tail += " AND (" + condition.sql + ")";
    return Select(tail + " ORDER BY id LIMIT ?", params);
}

std::vector<LogEntry> InMemoryFaxService::Select(const std::string& tail, const std::vector<SqlValue>& params) {
    const std::string sql = std::string("SELECT ") + kColumns + " FROM logs" + tail;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw ServiceError(std::string("log store: ") + sqlite3_errmsg(db_));
    // SQLite parameter positions start at 1.
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Integers and doubles bind natively, and every other alternative is bound as
                // text.
                if constexpr (std::is_same_v<T, std::int64_t>) sqlite3_bind_int64(stmt, at, v);
                else if constexpr (std::is_same_v<T, double>) sqlite3_bind_double(stmt, at, v);
                else BindText(stmt, at, v);
            },
            params[i]);
    }
    std::vector<LogEntry> entries;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        LogEntry e;
        // The column indexes follow kColumns.
        e.id = sqlite3_column_int64(stmt, 0);
        e.kind = sqlite3_column_int(stmt, 1);
        e.to_name = ColumnText(stmt, 2);
        e.to_company = ColumnText(stmt, 3);
        e.to_fax = ColumnText(stmt, 4);
        e.from_name = ColumnText(stmt, 5);
        e.from_company = ColumnText(stmt, 6);
        e.from_fax = ColumnText(stmt, 7);
        e.from_voice = ColumnText(stmt, 8);
        e.send_at = ColumnText(stmt, 9);
        e.sent_at = ColumnText(stmt, 10);
        e.pages = sqlite3_column_int(stmt, 11);
        e.duration_minutes = sqlite3_column_int(stmt, 12);
        e.retry_count = sqlite3_column_int(stmt, 13);
        e.priority = sqlite3_column_int(stmt, 14);
        e.resolution = sqlite3_column_int(stmt, 15);
        e.port = sqlite3_column_int(stmt, 16);
        e.remote_id = ColumnText(stmt, 17);
        e.comments = ColumnText(stmt, 18);
        e.files = SplitFiles(ColumnText(stmt, 19));
        entries.push_back(std::move(e));
    }
    sqlite3_finalize(stmt);
    return entries;
}

// The caller must hold mutex_. An id of 0 takes next_id_, and next_id_ is always kept above the
// largest id inserted. For example, with next_id_ at 5, inserting id 9 makes it 10, and the next
// entry with id 0 then gets 10.
void InMemoryFaxService::InsertEntry(LogEntry& e) {
    if (e.id == 0) e.id = next_id_;
    next_id_ = std::max(next_id_, e.id + 1);
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("INSERT INTO logs (") + kColumns +
                            ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, e.id);
    sqlite3_bind_int(stmt, 2, e.kind);
    const std::string* texts[] = {&e.to_name, &e.to_company, &e.to_fax, &e.from_name,
                                  &e.from_company, &e.from_fax, &e.from_voice, &e.send_at};
    for (int i = 0; i < 8; ++i) BindText(stmt, 3 + i, *texts[i]);
    // An empty sent_at is stored as NULL.
    if (e.sent_at.empty()) sqlite3_bind_null(stmt, 11);
    else BindText(stmt, 11, e.sent_at);
    const int numbers[] = {e.pages, e.duration_minutes, e.retry_count, e.priority, e.resolution, e.port};
    // The six numbers fill bind positions 12 to 17.
    for (int i = 0; i < 6; ++i) sqlite3_bind_int(stmt, 12 + i, numbers[i]);
    BindText(stmt, 18, e.remote_id);
    BindText(stmt, 19, e.comments);
    BindText(stmt, 20, JoinFiles(e.files));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw ServiceError(std::string("log store: ") + sqlite3_errmsg(db_));
}

// The insert happens under the lock. The notice with the new id is sent after the lock is
// released.
std::int64_t InMemoryFaxService::AddLogEntry(LogEntry e) {
    {
        std::lock_guard lock(mutex_);
        InsertEntry(e);
    }
    ServiceNotice notice;
    notice.added = {e.id};
    Notify(notice);
    return e.id;
}

// A change deletes the row and reinserts it under the same id inside one lock. If the id did not
// exist, the entry is simply inserted. The notice has no added or removed ids.
void InMemoryFaxService::ChangeLogEntry(const LogEntry& entry) {
    {
        std::lock_guard lock(mutex_);
        LogEntry copy = entry;
        Exec("DELETE FROM logs WHERE id = " + std::to_string(entry.id));
        InsertEntry(copy);
    }
    Notify(ServiceNotice{});
}

// If no row matched, the method returns false and sends no notice.
bool InMemoryFaxService::DeleteLogEntry(std::int64_t id) {
    {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "DELETE FROM logs WHERE id = ?", -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (sqlite3_changes(db_) == 0) return false;
    }
    ServiceNotice notice;
    notice.removed = {id};
    Notify(notice);
    return true;
}

std::vector<DeviceInfo> InMemoryFaxService::Devices() {
    std::lock_guard lock(mutex_);
    return devices_;
}

// The index is a position in the device list and is range-checked against it.
void InMemoryFaxService::UpdateDevice(int index, const DeviceInfo& settings) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(devices_.size())) throw ServiceError("no such device");
    devices_[index] = settings;
}

// Ports must be unique. A new device has default settings apart from its port.
void InMemoryFaxService::AddDevice(int port) {
    std::lock_guard lock(mutex_);
    for (const auto& d : devices_)
        if (d.port == port) throw ServiceError("a device already uses port " + std::to_string(port));
    DeviceInfo device;
    device.port = port;
    devices_.push_back(device);
}

// Removes the device on the given port, and fails if no device uses it.
void InMemoryFaxService::RemoveDevice(int port) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const DeviceInfo& d) { return d.port == port; });
    if (it == devices_.end()) throw ServiceError("no device on port " + std::to_string(port));
    devices_.erase(it);
}

void InMemoryFaxService::SetDetectablePorts(std::vector<int> ports) {
    std::lock_guard lock(mutex_);
    detectable_ports_ = std::move(ports);
}

// Adds a receive-enabled device for each detectable port not already in use. ConfigurationDone is
// sent even when no device was added.
void InMemoryFaxService::AutoDetect() {
    {
        std::lock_guard lock(mutex_);
        for (int port : detectable_ports_) {
            const bool known = std::any_of(devices_.begin(), devices_.end(),
                                           [&](const DeviceInfo& d) { return d.port == port; });
            if (!known) {
                DeviceInfo device;
                device.port = port;
                device.receive = true;
                devices_.push_back(device);
            }
        }
    }
    ServiceNotice notice;
    notice.kind = ServiceNotice::Kind::ConfigurationDone;
    Notify(notice);
}

// An unknown option reads as an empty string.
std::string InMemoryFaxService::ServerOption(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = options_.find(Upper(name));
    return it == options_.end() ? "" : it->second;
}

void InMemoryFaxService::SetServerOption(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    options_[Upper(name)] = value;
}

// Records the job and logs it as a pending entry, with the send time taken from the job's date and
// time. The job is stored before AddLogEntry runs, so a sink notified of the new id already finds
// it in SentJobs. The method returns the new log id.
std::int64_t InMemoryFaxService::SendFax(const FaxJob& job) {
    LogEntry e;
    e.kind = kLogPending;
    e.to_name = job.name;
    e.to_company = job.company;
    e.to_fax = job.number;
    e.from_name = job.user_name;
    e.from_company = job.user_company;
    e.from_fax = job.user_fax;
    e.from_voice = job.user_voice;
    e.send_at = ScheduledText(job.date, job.time);
    e.resolution = job.resolution;
    e.comments = job.comments;
    e.files = job.files;
    {
        std::lock_guard lock(mutex_);
        sent_.push_back(job);
    }
    return AddLogEntry(std::move(e));
}

// Only the id is recorded. The log entry is left unchanged.
void InMemoryFaxService::CancelFax(std::int64_t log_id) {
    std::lock_guard lock(mutex_);
    cancelled_.push_back(log_id);
}

// Every input must exist and must not be a directory. The check runs before anything is recorded,
// so one bad input stores nothing.
void InMemoryFaxService::ImportFiles(const std::string& fax_file, const std::vector<std::string>& inputs) {
    if (inputs.empty()) throw ServiceError("no files to import");
    for (const auto& input : inputs) {
        struct stat info {};
        if (::stat(input.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            throw ServiceError("cannot read " + input);
    }
    std::lock_guard lock(mutex_);
    imports_.emplace_back(fax_file, inputs);
}

// A device without a stored status reads as a default DeviceStatus.
DeviceStatus InMemoryFaxService::Status(int device) {
    std::lock_guard lock(mutex_);
    auto it = status_.find(device);
    return it == status_.end() ? DeviceStatus{} : it->second;
}

void InMemoryFaxService::SetStatus(int device, const DeviceStatus& status, std::int64_t log_id) {
    {
        std::lock_guard lock(mutex_);
        status_[device] = status;
        // A log id of 0 leaves the current fax log id unchanged.
        if (log_id != 0) current_log_id_ = log_id;
    }
    ServiceNotice notice;
    notice.kind = ServiceNotice::Kind::Status;
    notice.device = device;
    notice.status = status.code;
    Notify(notice);
}

std::int64_t InMemoryFaxService::CurrentFaxLogID() {
    std::lock_guard lock(mutex_);
    return current_log_id_;
}

// Returns NoCalls at once, whatever the timeout.
CallsWait InMemoryFaxService::WaitUntilIdle(std::chrono::milliseconds) { return CallsWait::NoCalls; }

// Each subscription gets the next integer id, and that id is what Unsubscribe takes.
int InMemoryFaxService::Subscribe(std::function<void(const ServiceNotice&)> sink) {
    std::lock_guard lock(mutex_);
    sinks_[next_sink_] = std::move(sink);
    return next_sink_++;
}

// Takes notify_mutex_ before mutex_, the same order Notify uses. The call waits for any running
// notification to finish, and afterwards the sink is not called again.
void InMemoryFaxService::Unsubscribe(int id) {
    std::lock_guard running(notify_mutex_);
    std::lock_guard lock(mutex_);
    sinks_.erase(id);
}

// The sinks are copied under mutex_ and called after it is released, so a sink may call service
// methods that take mutex_. notify_mutex_ stays held throughout, so notices are delivered one at a
// time.
void InMemoryFaxService::Notify(const ServiceNotice& notice) {
    std::lock_guard running(notify_mutex_);
    std::vector<std::function<void(const ServiceNotice&)>> sinks;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, sink] : sinks_) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(notice);
}

// Each of these returns a copy taken under the lock.
std::vector<FaxJob> InMemoryFaxService::SentJobs() const {
    std::lock_guard lock(mutex_);
    return sent_;
}
std::vector<std::int64_t> InMemoryFaxService::CancelledFaxes() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}
std::vector<std::pair<std::string, std::vector<std::string>>> InMemoryFaxService::Imports() const {
    std::lock_guard lock(mutex_);
    return imports_;
}

}  // namespace fax
