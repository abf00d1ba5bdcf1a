// The fax service of the fax control on the real fax engine: logs, devices, options and jobs go
// to a FaxEngine whose pages are prepared by the fax-file library (cover page, banner in
// BannerFont/BannerSize, resolution); ImportFiles converts through the same library. The
// engine's events reach the subscribers on the engine thread; the control carries them over to
// its window thread.
//
// The engine's values share their names with the service's (each in an inline namespace of its
// own): in a file that includes both, include the control's headers before the engine's and
// name the values as fax::service::... and fax::engine::....
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fax/fax_service.h"

namespace os {
class Clock;
}

namespace fax {

inline namespace engine {
class FaxEngine;
}

// Beside the service's values (see fax_service.h), so that its names mean the service's ones
// wherever the engine's headers are included too.
inline namespace service {

struct EngineServiceOptions {
    std::string folder;          // empty: the engine's default ($CORVANE_FAX_DIR, ...)
    os::Clock* clock = nullptr;  // null: the system clock
    bool realtime = false;       // false: calls run as fast as the CPU allows
};

class EngineFaxService : public FaxService {
public:
    // Opens the engine on the folder; a ServiceError names the holder of a folder in use.
    explicit EngineFaxService(EngineServiceOptions options = {});
    ~EngineFaxService() override;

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
    int Subscribe(std::function<void(const ServiceNotice&)> sink) override;
    void Unsubscribe(int id) override;

    // The engine itself, for what the control does not reach (lines, faults).
    FaxEngine& engine();

private:
    class Relay;
    void Notify(const ServiceNotice& notice);

    std::recursive_mutex sinks_mutex_;  // held while sinks run, so Unsubscribe waits for them
    std::map<int, std::function<void(const ServiceNotice&)>> sinks_;
    int next_sink_ = 1;
    std::unique_ptr<Relay> relay_;
    std::unique_ptr<FaxEngine> engine_;
};

}  // namespace service

// The process's one EngineFaxService on the default server folder: opened when the first holder
// asks, closed when the last one lets it go. A program or a control library installs it as the
// fax controls' service factory (fax_service_provider.h).
std::shared_ptr<FaxService> SharedEngineFaxService();

}  // namespace fax
