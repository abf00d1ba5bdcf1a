// A fax service that keeps everything in memory and makes no calls: logs in an in-memory SQLite
// table (so filters run as real SQL), devices, options and the progress of each device as the
// caller sets them. It stands in for the fax engine where none is linked (the control library
// on its own, the control's tests, the monitor's scripts); SendFax only adds a pending entry,
// ImportFiles only checks that its inputs exist and records the request. Log entries, progress
// and the ports auto-detection finds are played by hand through its FaxServiceScripting.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "fax/fax_service.h"
#include "fax/fax_service_scripting.h"

struct sqlite3;

namespace fax {

class InMemoryFaxService : public FaxService, public FaxServiceScripting {
public:
    InMemoryFaxService();
    ~InMemoryFaxService() override;

    FieldResolver LogFields() const override;
    std::vector<LogEntry> Logs(const SqlCondition& condition) override;
    std::vector<LogEntry> LogsAfter(const SqlCondition& condition, std::int64_t after_id, std::size_t limit) override;
    bool DeleteLogEntry(std::int64_t id) override;
    std::vector<DeviceInfo> Devices() override;
    void UpdateDevice(int index, const DeviceInfo& settings) override;
    void AddDevice(int port) override;
    void RemoveDevice(int port) override;
    void AutoDetect() override;
    std::string ServerOption(const std::string& name) override;
    void SetServerOption(const std::string& name, const std::string& value) override;
    std::int64_t SendFax(const FaxJob& job) override;
    void CancelFax(std::int64_t log_id) override;
    void ImportFiles(const std::string& fax_file, const std::vector<std::string>& inputs) override;
    DeviceStatus Status(int device) override;
    std::int64_t CurrentFaxLogID() override;
    CallsWait WaitUntilIdle(std::chrono::milliseconds timeout) override;
    FaxServiceScripting* Scripting() override { return this; }
    int Subscribe(std::function<void(const ServiceNotice&)> sink) override;
    void Unsubscribe(int id) override;

    // --- FaxServiceScripting: what a script, a test or a demo plays by hand -----------------
    std::int64_t AddLogEntry(LogEntry entry) override;
    void ChangeLogEntry(const LogEntry& entry) override;
    void SetStatus(int device, const DeviceStatus& status, std::int64_t log_id = 0) override;
    void SetDetectablePorts(std::vector<int> ports) override;

    // --- what a test reads back ------------------------------------------------------------
    std::vector<FaxJob> SentJobs() const;
    std::vector<std::int64_t> CancelledFaxes() const;
    std::vector<std::pair<std::string, std::vector<std::string>>> Imports() const;

private:
    void Notify(const ServiceNotice& notice);
    void InsertEntry(LogEntry& entry);  // under the lock
    // Runs a SELECT of the log columns whose "?" take `params` in order.
    std::vector<LogEntry> Select(const std::string& tail, const std::vector<SqlValue>& params);
    void Exec(const std::string& sql);

    mutable std::mutex mutex_;
    std::recursive_mutex notify_mutex_;  // held while sinks run, so Unsubscribe waits for them
    sqlite3* db_ = nullptr;
    std::int64_t next_id_ = 1;
    std::vector<DeviceInfo> devices_;
    std::vector<int> detectable_ports_;
    std::map<std::string, std::string> options_;  // names in upper case
    std::map<int, DeviceStatus> status_;
    std::int64_t current_log_id_ = 0;
    std::vector<FaxJob> sent_;
    std::vector<std::int64_t> cancelled_;
    std::vector<std::pair<std::string, std::vector<std::string>>> imports_;
    std::map<int, std::function<void(const ServiceNotice&)>> sinks_;
    int next_sink_ = 1;
};

}  // namespace fax
