/*
 * Keeps the fax engine's jobs, devices and options in one SQLite database: fax_log holds each job
 * with its retry time in next_try, fax_device one row per port, fax_option name-value pairs.
 * Statement wraps one prepared statement and throws EngineError on any failed prepare, bind or
 * step. read_entry and bind_entry map a LogEntry to and from fax_log columns by position. The
 * constructor opens the file, switches it to WAL and creates any missing tables; each method then
 * prepares, runs and frees its own statement.
 */
#include "fax/engine/log_store.h"

#include "fax/engine/engine_error.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <sstream>

namespace fax {

namespace {

// IF NOT EXISTS lets each open reuse an existing store with its rows; the (state, next_try) index
// serves due_jobs, and fax_option names compare without case.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS fax_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  state INTEGER NOT NULL,
  recipient_name TEXT NOT NULL DEFAULT '', recipient_company TEXT NOT NULL DEFAULT '',
  recipient_fax TEXT NOT NULL DEFAULT '',
  sender_name TEXT NOT NULL DEFAULT '', sender_company TEXT NOT NULL DEFAULT '',
  sender_voice TEXT NOT NULL DEFAULT '', sender_fax TEXT NOT NULL DEFAULT '',
  comments TEXT NOT NULL DEFAULT '', cover_page TEXT NOT NULL DEFAULT '',
  files TEXT NOT NULL DEFAULT '', fax_file TEXT NOT NULL DEFAULT '',
  resolution INTEGER NOT NULL DEFAULT 1,
  send_date TEXT NOT NULL DEFAULT '', sent_date TEXT NOT NULL DEFAULT '',
  duration_seconds INTEGER NOT NULL DEFAULT 0,
  retries INTEGER NOT NULL DEFAULT 0, retry_interval INTEGER NOT NULL DEFAULT 300,
  retry_count INTEGER NOT NULL DEFAULT 0, priority INTEGER NOT NULL DEFAULT 0,
  pages INTEGER NOT NULL DEFAULT 0, pages_done INTEGER NOT NULL DEFAULT 0,
  port INTEGER NOT NULL DEFAULT 0, queue INTEGER, requested_port INTEGER,
  remote_id TEXT NOT NULL DEFAULT '', connect_speed INTEGER NOT NULL DEFAULT 0,
  result TEXT NOT NULL DEFAULT '', station_id TEXT NOT NULL DEFAULT '',
  banner TEXT NOT NULL DEFAULT '', ecm INTEGER NOT NULL DEFAULT 0,
  next_try TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS fax_log_due ON fax_log(state, next_try);
CREATE TABLE IF NOT EXISTS fax_device (
  port INTEGER PRIMARY KEY, can_send INTEGER NOT NULL, can_receive INTEGER NOT NULL,
  queue INTEGER NOT NULL, init TEXT NOT NULL, reset TEXT NOT NULL,
  class1 INTEGER NOT NULL, class2 INTEGER NOT NULL, class20 INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS fax_option (name TEXT PRIMARY KEY COLLATE NOCASE, value TEXT NOT NULL);
)";

// read_entry reads the selected columns by position, so this list and read_entry must keep one
// order; next_try is stored but not selected here.
const char* const kLogColumns =
    "id, state, recipient_name, recipient_company, recipient_fax, sender_name, sender_company,"
    " sender_voice, sender_fax, comments, cover_page, files, fax_file, resolution, send_date,"
    " sent_date, duration_seconds, retries, retry_interval, retry_count, priority, pages,"
    " pages_done, port, queue, requested_port, remote_id, connect_speed, result, station_id,"
    " banner, ecm";

// Files are kept one a line: a "+" may stand in a path.
std::string join_files(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& f : files) {
        if (!text.empty()) text += '\n';
        text += f;
    }
    return text;
}

// Splits on newlines and drops empty lines, so an empty list stored as "" reads back as an empty
// list.
std::vector<std::string> split_files(const std::string& text) {
    std::vector<std::string> files;
    std::istringstream in(text);
    std::string f;
    while (std::getline(in, f))
        if (!f.empty()) files.push_back(f);
    return files;
}

// Owns one prepared statement, finalized when it goes out of scope; every failure throws
// EngineError carrying SQLite's own message.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            fail("prepare");
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement& bind(int i, std::int64_t v) { return check(sqlite3_bind_int64(st_, i, v)); }
    Statement& bind(int i, int v) { return check(sqlite3_bind_int64(st_, i, v)); }
    Statement& bind(int i, double v) { return check(sqlite3_bind_double(st_, i, v)); }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of
        // join_files may be bound.
        return check(sqlite3_bind_text(st_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    // An empty optional binds NULL, as the nullable queue and requested_port columns need.
    Statement& bind(int i, const std::optional<int>& v) {
        return v ? bind(i, *v) : check(sqlite3_bind_null(st_, i));
    }
    // Each alternative the variant holds goes to the bind overload for its own type.
    Statement& bind(int i, const SqlValue& v) {
        std::visit([&](const auto& x) { bind(i, x); }, v);
        return *this;
    }
    // Gives true for each result row and false once done; a statement with no result runs
    // completely on one call.
    bool row() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail("run");
        return false;
    }
    std::int64_t integer(int c) const { return sqlite3_column_int64(st_, c); }
    // Tells a NULL from a stored 0, which integer cannot.
    std::optional<int> maybe(int c) const {
        if (sqlite3_column_type(st_, c) == SQLITE_NULL) return std::nullopt;
        return static_cast<int>(sqlite3_column_int64(st_, c));
    }
    sqlite3_stmt* handle() const { return st_; }
    std::string text(int c) const {
        const auto* t = sqlite3_column_text(st_, c);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    Statement& check(int rc) {
        if (rc != SQLITE_OK) fail("bind");
        return *this;
    }
    [[noreturn]] void fail(const char* step) {
        throw EngineError(EngineErrc::StoreFailed,
                          std::string("The fax log store cannot ") + step + " a statement: " +
                              sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// c walks the columns in kLogColumns order, 32 reads in all.
LogEntry read_entry(const Statement& s) {
    LogEntry e;
    int c = 0;
    e.id = s.integer(c++);
    e.state = static_cast<LogState>(s.integer(c++));
    e.recipient_name = s.text(c++);
    e.recipient_company = s.text(c++);
    e.recipient_fax = s.text(c++);
    e.sender_name = s.text(c++);
    e.sender_company = s.text(c++);
    e.sender_voice = s.text(c++);
    e.sender_fax = s.text(c++);
    e.comments = s.text(c++);
    e.cover_page = s.text(c++);
    e.files = split_files(s.text(c++));
    e.fax_file = s.text(c++);
    e.resolution = static_cast<int>(s.integer(c++));
    e.send_date = s.text(c++);
    e.sent_date = s.text(c++);
    e.duration_seconds = static_cast<int>(s.integer(c++));
    e.retries = static_cast<int>(s.integer(c++));
    e.retry_interval_seconds = static_cast<int>(s.integer(c++));
    e.retry_count = static_cast<int>(s.integer(c++));
    e.priority = static_cast<int>(s.integer(c++));
    e.pages = static_cast<int>(s.integer(c++));
    e.pages_done = static_cast<int>(s.integer(c++));
    e.port = static_cast<int>(s.integer(c++));
    e.queue = s.maybe(c++);
    e.requested_port = s.maybe(c++);
    e.remote_id = s.text(c++);
    e.connect_speed = static_cast<int>(s.integer(c++));
    e.result = s.text(c++);
    e.station_id = s.text(c++);
    e.banner = s.text(c++);
    e.ecm = s.integer(c++) != 0;
    return e;
}

// Binds every column after id, in kLogColumns order, from parameter 1.
int bind_entry(Statement& s, const LogEntry& e) {
    int i = 1;
    const auto put = [&](const auto& value) { s.bind(i++, value); };
    put(static_cast<int>(e.state));
    put(e.recipient_name); put(e.recipient_company); put(e.recipient_fax);
    put(e.sender_name); put(e.sender_company); put(e.sender_voice); put(e.sender_fax);
    put(e.comments); put(e.cover_page); put(join_files(e.files)); put(e.fax_file);
    put(e.resolution); put(e.send_date); put(e.sent_date); put(e.duration_seconds);
    put(e.retries); put(e.retry_interval_seconds); put(e.retry_count); put(e.priority);
    put(e.pages); put(e.pages_done); put(e.port); put(e.queue); put(e.requested_port);
    put(e.remote_id); put(e.connect_speed); put(e.result); put(e.station_id); put(e.banner);
    put(e.ecm ? 1 : 0);
    return i;
}

// The same order as kLogColumns without id; bind_entry and update_log depend on it, and
// kEntryColumnCount counts its names.
const char* const kEntryColumnsAfterId =
    "state, recipient_name, recipient_company, recipient_fax, sender_name, sender_company,"
    " sender_voice, sender_fax, comments, cover_page, files, fax_file, resolution, send_date,"
    " sent_date, duration_seconds, retries, retry_interval, retry_count, priority, pages,"
    " pages_done, port, queue, requested_port, remote_id, connect_speed, result, station_id,"
    " banner, ecm";
constexpr int kEntryColumnCount = 31;

} // namespace

LogStore::LogStore(const std::string& path) {
    // Made readable by this user only before SQLite opens it; its journal files take its mode.
    if (!path.empty() && path != ":memory:") {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    // FULLMUTEX lets threads share this one connection, with SQLite serialising their calls.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can return a handle even when opening fails; it carries the message and must
        // still be closed. A null handle means none could be allocated.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw EngineError(EngineErrc::StoreFailed, "The fax log store " + path + " cannot be opened: " + why);
    }
    // A constructor that throws never runs the destructor, so the handle is closed here before
    // rethrowing.
    try {
        exec("PRAGMA journal_mode=WAL");
        exec(kSchema);
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

LogStore::~LogStore() { sqlite3_close(db_); }

// sqlite3_exec runs every statement in the text, as kSchema needs; its message must be freed with
// sqlite3_free.
void LogStore::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw EngineError(EngineErrc::StoreFailed, "The fax log store refused a statement: " + why);
    }
}

std::int64_t LogStore::add_log(const LogEntry& entry, const std::string& next_try) {
    std::string marks;
    // The 31 entry columns plus next_try give 32 placeholders.
    for (int i = 0; i < kEntryColumnCount + 1; ++i) marks += i ? ",?" : "?";
    Statement s(db_, std::string("INSERT INTO fax_log (") + kEntryColumnsAfterId +
                         ", next_try) VALUES (" + marks + ")");
    const int next = bind_entry(s, entry);
    s.bind(next, next_try);
    s.row();
    return sqlite3_last_insert_rowid(db_);
}

void LogStore::update_log(const LogEntry& entry, const std::string& next_try) {
    std::string sets;
    std::istringstream names(kEntryColumnsAfterId);
    std::string name;
    // Splits the list on commas and trims the leading space, giving "state = ?, recipient_name =
    // ?, ..."; next_try then takes parameter 32 and id 33.
    while (std::getline(names, name, ',')) {
        name.erase(0, name.find_first_not_of(' '));
        sets += (sets.empty() ? "" : ", ") + name + " = ?";
    }
    Statement s(db_, "UPDATE fax_log SET " + sets + ", next_try = ? WHERE id = ?");
    int next = bind_entry(s, entry);
    s.bind(next++, next_try);
    s.bind(next, entry.id);
    // An id with no row changes nothing and raises no error.
    s.row();
}

std::optional<LogEntry> LogStore::log(std::int64_t id) {
    Statement s(db_, std::string("SELECT ") + kLogColumns + " FROM fax_log WHERE id = ?");
    s.bind(1, id);
    if (!s.row()) return std::nullopt;
    return read_entry(s);
}

bool LogStore::delete_log(std::int64_t id) {
    Statement s(db_, "DELETE FROM fax_log WHERE id = ?");
    s.bind(1, id);
    s.row();
    // sqlite3_changes tells whether this DELETE removed a row, so an unknown id gives false.
    return sqlite3_changes(db_) > 0;
}

std::string LogStore::logs_statement(const SqlCondition& condition) {
    std::string sql = std::string("SELECT ") + kLogColumns + " FROM fax_log";
    // The condition's parameters are not put into the text; logs binds them.
    if (!condition.sql.empty()) sql += " WHERE (" + condition.sql + ")";
    return sql + " ORDER BY id";
}

std::vector<LogEntry> LogStore::logs(const SqlCondition& condition) {
    Statement s(db_, logs_statement(condition));
    // Condition parameters take numbers 1 onward in their list order.
    for (std::size_t i = 0; i < condition.params.size(); ++i)
        s.bind(static_cast<int>(i + 1), condition.params[i]);
    std::vector<LogEntry> entries;
    while (s.row()) entries.push_back(read_entry(s));
    return entries;
}

// Returns at most limit matching rows with id above after_id, in id order; passing the last id of
// one slice returns the next slice.
std::vector<LogEntry> LogStore::logs_after(const SqlCondition& condition, std::int64_t after_id,
                                           std::size_t limit) {
    // SQLite walks the rowid from the bound on: no index, or each slice would sort its
    // matches anew, and the slices together read the table once.
    std::string sql = std::string("SELECT ") + kLogColumns + " FROM fax_log NOT INDEXED WHERE id > ?";
    // Parentheses keep an OR in the condition from escaping the id bound: "id > ? AND a OR b"
    // would match b rows below the bound.
    if (!condition.sql.empty()) sql += " AND (" + condition.sql + ")";
    sql += " ORDER BY id LIMIT ?";
    Statement s(db_, sql);
    // Parameters go in order: after_id, then the condition's, then the limit; with two condition
    // values the limit is parameter 4.
    int i = 1;
    s.bind(i++, after_id);
    for (const SqlValue& value : condition.params) s.bind(i++, value);
    s.bind(i, static_cast<std::int64_t>(limit));
    std::vector<LogEntry> entries;
    entries.reserve(limit);
    while (s.row()) entries.push_back(read_entry(s));
    return entries;
}

void LogStore::add_logs(const std::vector<LogEntry>& entries) {
    // BEGIN IMMEDIATE takes the write lock at once, and all entries go in together or, on any
    // error, none do.
    exec("BEGIN IMMEDIATE");
    try {
        std::string marks;
        for (int i = 0; i < kEntryColumnCount + 1; ++i) marks += i ? ",?" : "?";
        // Prepared once for all entries: reset clears the last step before the next entry is
        // bound, and every parameter is bound again.
        Statement s(db_, std::string("INSERT INTO fax_log (") + kEntryColumnsAfterId +
                             ", next_try) VALUES (" + marks + ")");
        for (const LogEntry& entry : entries) {
            sqlite3_reset(s.handle());
            const int next = bind_entry(s, entry);
            s.bind(next, entry.send_date);  // a pending entry is due when it is scheduled
            s.row();
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Picks state 1 rows whose next_try has come: highest priority first, then earliest next_try, then
// id. next_try is compared as text, so now must use the stored format, one whose text order
// matches time order.
std::vector<LogEntry> LogStore::due_jobs(const std::string& now) {
    Statement s(db_, std::string("SELECT ") + kLogColumns +
                         " FROM fax_log WHERE state = 1 AND next_try <= ?"
                         " ORDER BY priority DESC, next_try, id");
    s.bind(1, now);
    std::vector<LogEntry> entries;
    while (s.row()) entries.push_back(read_entry(s));
    return entries;
}

// Every state 2 row goes back to state 1, due at now, with a result saying the engine stopped.
void LogStore::requeue_interrupted(const std::string& now) {
    Statement s(db_, "UPDATE fax_log SET state = 1, next_try = ?,"
                     " result = 'Engine stopped during the call' WHERE state = 2");
    s.bind(1, now);
    s.row();
}

// Changes only pages_done, leaving the rest of the job as it is; an unknown id changes nothing.
void LogStore::set_pages_done(std::int64_t id, int pages) {
    Statement s(db_, "UPDATE fax_log SET pages_done = ? WHERE id = ?");
    s.bind(1, pages);
    s.bind(2, id);
    s.row();
}

// Columns are read by their position in the SELECT, and devices come in port order.
std::vector<DeviceInfo> LogStore::devices() {
    Statement s(db_, "SELECT port, can_send, can_receive, queue, init, reset, class1, class2, class20"
                     " FROM fax_device ORDER BY port");
    std::vector<DeviceInfo> list;
    while (s.row()) {
        DeviceInfo d;
        d.port = static_cast<int>(s.integer(0));
        d.can_send = s.integer(1) != 0;
        d.can_receive = s.integer(2) != 0;
        d.queue = static_cast<int>(s.integer(3));
        d.init = s.text(4);
        d.reset = s.text(5);
        d.class1 = s.integer(6) != 0;
        d.class2 = s.integer(7) != 0;
        d.class20 = s.integer(8) != 0;
        list.push_back(d);
    }
    return list;
}

// INSERT OR REPLACE replaces the row with the same port, so one call both adds and updates a
// device.
void LogStore::put_device(const DeviceInfo& d) {
    Statement s(db_, "INSERT OR REPLACE INTO fax_device (port, can_send, can_receive, queue, init,"
                     " reset, class1, class2, class20) VALUES (?,?,?,?,?,?,?,?,?)");
    s.bind(1, d.port).bind(2, d.can_send ? 1 : 0).bind(3, d.can_receive ? 1 : 0).bind(4, d.queue);
    s.bind(5, d.init).bind(6, d.reset).bind(7, d.class1 ? 1 : 0).bind(8, d.class2 ? 1 : 0);
    s.bind(9, d.class20 ? 1 : 0);
    s.row();
}

bool LogStore::remove_device(int port) {
    Statement s(db_, "DELETE FROM fax_device WHERE port = ?");
    s.bind(1, port);
    s.row();
    // True only when a row for that port existed.
    return sqlite3_changes(db_) > 0;
}

// The NOCASE primary key makes the lookup ignore ASCII case, so "Banner" finds "banner"; a missing
// name gives nullopt.
std::optional<std::string> LogStore::option(const std::string& name) {
    Statement s(db_, "SELECT value FROM fax_option WHERE name = ?");
    s.bind(1, name);
    if (!s.row()) return std::nullopt;
    return s.text(0);
}

// A name that differs only in case replaces the stored row, because the key compares without case.
void LogStore::set_option(const std::string& name, const std::string& value) {
    Statement s(db_, "INSERT OR REPLACE INTO fax_option (name, value) VALUES (?, ?)");
    s.bind(1, name).bind(2, value);
    s.row();
}

} // namespace fax
