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
    std::int64_t add_log(const LogEntry& entry, const std::string& next_try);
    void update_log(const LogEntry& entry, const std::string& next_try);
    std::optional<LogEntry> log(std::int64_t id);
    bool delete_log(std::int64_t id);
    // Entries meeting the condition (empty: all), oldest first.
    std::vector<LogEntry> logs(const SqlCondition& condition);
    // Pending entries due at `now`: high priority first, then by when they are due.
    std::vector<LogEntry> due_jobs(const std::string& now);
    // Entries left "sending" by an engine that stopped: made pending again.
    void requeue_interrupted(const std::string& now);

    // Devices, by port.
    std::vector<DeviceInfo> devices();
    void put_device(const DeviceInfo& device);
    bool remove_device(int port);

    // Server options; nullopt when never set.
    std::optional<std::string> option(const std::string& name);
    void set_option(const std::string& name, const std::string& value);

private:
    void exec(const std::string& sql);
    sqlite3* db_ = nullptr;
};

} // namespace fax
