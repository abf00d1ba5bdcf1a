#pragma once
// The fax server's store in SQLite: the logs (a pending log entry is a queued job), the
// devices and the server options. Every value is bound; filter conditions arrive as
// SqlCondition with their values outside the text. Not thread-safe: the engine serialises it.
#include "fax/engine/engine_types.h"
#include "fax/sql_condition.h"

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace fax {

class LogStore {
public:
    explicit LogStore(const std::string& path); // EngineError StoreFailed when it cannot open
    ~LogStore();
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    // Logs. next_try is "yyyy-mm-dd hh:mm:ss" local time, when a pending entry is next due.
    std::int64_t add_log(const engine::LogEntry& entry, const std::string& next_try);
    void update_log(const engine::LogEntry& entry, const std::string& next_try);
    std::optional<engine::LogEntry> log(std::int64_t id);
    bool delete_log(std::int64_t id);
    // Entries meeting the condition (empty: all), oldest first.
    std::vector<engine::LogEntry> logs(const SqlCondition& condition);
    // At most `limit` of those entries, the first after the entry `after_id`: one slice of a
    // long log, read in slices without holding the store between them.
    std::vector<engine::LogEntry> logs_after(const SqlCondition& condition, std::int64_t after_id, std::size_t limit);
    // The statement logs() runs; its "?" take the condition's parameters in order.
    static std::string logs_statement(const SqlCondition& condition);
    // Adds the entries in one transaction (a store filled at once, e.g. an imported log); all
    // or none are added. A pending one is due at its send_date.
    void add_logs(const std::vector<engine::LogEntry>& entries);
    // Pending entries due at `now`: high priority first, then by when they are due.
    std::vector<engine::LogEntry> due_jobs(const std::string& now);
    // Entries left "sending" by an engine that stopped: made pending again.
    void requeue_interrupted(const std::string& now);
    // The pages of a sending entry's call that the other side has confirmed so far.
    void set_pages_done(std::int64_t id, int pages);

    // Devices, by port.
    std::vector<engine::DeviceInfo> devices();
    void put_device(const engine::DeviceInfo& device);
    bool remove_device(int port);

    // Server options; nullopt when never set.
    std::optional<std::string> option(const std::string& name);
    void set_option(const std::string& name, const std::string& value);

private:
    void exec(const std::string& sql);
    sqlite3* db_ = nullptr;
};

} // namespace fax
