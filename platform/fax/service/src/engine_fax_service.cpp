/*
 * Adapts the fax engine to the control's FaxService interface. Each call converts the service's
 * values to the engine's (ToEngine) or back (ToService) and runs through Engine(), which turns an
 * EngineError into a ServiceError carrying the same text. The engine's events go to a Relay
 * listener, which makes ServiceNotices and hands them to Notify; Notify fans them out to the sinks
 * registered by Subscribe, under a recursive mutex. SharedEngineFaxService keeps one instance per
 * process through a weak_ptr, so it lives only while some holder keeps it.
 */
#include "fax/engine_fax_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "fax/engine/engine_error.h"
#include "fax/engine/fax_engine.h"
#include "fax/engine/log_fields.h"
#include "fax/fax_page_preparer.h"
#include "fax/import_files.h"

namespace fax {
namespace {

namespace svc = fax::service;
namespace eng = fax::engine;

// Copies field by field. kind carries the engine's state as its integer value, so the service sees
// the engine's numbering unchanged.
svc::LogEntry ToService(const eng::LogEntry& e) {
    svc::LogEntry s;
    s.id = e.id;
    s.kind = static_cast<int>(e.state);
    s.to_name = e.recipient_name;
    s.to_company = e.recipient_company;
    s.to_fax = e.recipient_fax;
    s.from_name = e.sender_name;
    s.from_company = e.sender_company;
    s.from_fax = e.sender_fax;
    s.from_voice = e.sender_voice;
    s.send_at = e.send_date;
    s.sent_at = e.sent_date;
    s.pages = e.pages;
    // Whole minutes, rounded, so that a call of 40 s shows 1 and not 0.
    s.duration_minutes = static_cast<int>(std::lround(e.duration_minutes()));
    s.retry_count = e.retry_count;
    s.priority = e.priority;
    s.resolution = e.resolution;
    s.port = e.port;
    s.remote_id = e.remote_id;
    s.comments = e.comments;
    s.files = e.files;
    return s;
}

svc::DeviceInfo ToService(const eng::DeviceInfo& d) {
    svc::DeviceInfo s;
    s.port = d.port;
    s.send = d.can_send;
    s.receive = d.can_receive;
    s.queue = d.queue;
    s.init = d.init;
    s.reset = d.reset;
    s.class1 = d.class1;
    s.class2 = d.class2;
    s.class20 = d.class20;
    return s;
}

// pages_done becomes pages_sent, and code is passed as its integer value.
svc::DeviceStatus ToService(const eng::DeviceStatus& d) {
    svc::DeviceStatus s;
    s.code = static_cast<int>(d.code);
    s.text = d.text;
    s.remote_id = d.remote_id;
    s.connect_speed = d.connect_speed;
    s.pages = d.pages;
    s.pages_sent = d.pages_done;
    s.percentage = d.percentage;
    s.destination = d.destination;
    s.number = d.number;
    return s;
}

// The service's recipient and user fields map to the engine's recipient and sender fields. Files,
// banner, resolution and port pass through unchanged.
eng::FaxJob ToEngine(const svc::FaxJob& j) {
    eng::FaxJob e;
    e.recipient_name = j.name;
    e.recipient_company = j.company;
    e.recipient_fax = j.number;
    e.sender_name = j.user_name;
    e.sender_company = j.user_company;
    e.sender_voice = j.user_voice;
    e.sender_fax = j.user_fax;
    e.station_id = j.station_id;
    e.comments = j.comments;
    e.cover_page = j.cover_page;
    e.files = j.files;
    e.banner = j.banner;
    e.resolution = j.resolution;
    e.date = j.date;
    e.time = j.time;
    e.retries = j.retries;
    e.retry_interval_seconds = j.retry_interval_seconds;
    e.queue = j.queue;
    e.port = j.port;
    return e;
}

// Runs an engine call; its errors reach the control as the service's errors with their text.
template <class Fn>
auto Engine(Fn&& fn) {
    // The return type follows fn, and a void lambda works too. Only EngineError is translated; any
    // other exception passes through as it is.
    try {
        return fn();
    } catch (const EngineError& e) {
        throw ServiceError(e.what());
    }
}

}  // namespace

// Turns the engine's events into the service's notices.
class EngineFaxService::Relay : public EngineListener {
public:
    explicit Relay(EngineFaxService& owner) : owner_(owner) {}

    // The notice carries only the device and the call status as an integer; the engine's
    // DeviceStatus is not forwarded, and Status(device) reads it.
    void fax_status(int device, CallStatus status, const eng::DeviceStatus&) override {
        ServiceNotice n;
        n.kind = ServiceNotice::Kind::Status;
        n.device = device;
        n.status = static_cast<int>(status);
        owner_.Notify(n);
    }
    void log_added(std::int64_t id) override {
        ServiceNotice n;
        n.added = {id};
        owner_.Notify(n);
    }
    // A changed entry gives a default notice: the id is dropped and no added or removed ids are
    // set.
    void log_changed(std::int64_t) override { owner_.Notify(ServiceNotice{}); }
    void log_removed(std::int64_t id) override {
        ServiceNotice n;
        n.removed = {id};
        owner_.Notify(n);
    }
    void configuration_done() override {
        ServiceNotice n;
        n.kind = ServiceNotice::Kind::ConfigurationDone;
        owner_.Notify(n);
    }

private:
    EngineFaxService& owner_;
};

// relay_ is built in the initializer list, so the pointer handed to the engine refers to a live
// Relay. Being declared before engine_, it is also destroyed after it. Construction goes through
// Engine(), so a folder in use surfaces as a ServiceError.
EngineFaxService::EngineFaxService(EngineServiceOptions options) : relay_(std::make_unique<Relay>(*this)) {
    EngineOptions engine_options;
    engine_options.folder = std::move(options.folder);
    engine_options.clock = options.clock;
    engine_options.preparer = std::make_shared<FaxPagePreparer>();
    engine_options.listener = relay_.get();
    engine_options.pace = options.realtime ? Pace::Realtime : Pace::Fast;
    engine_ = Engine([&] { return std::make_unique<FaxEngine>(std::move(engine_options)); });
}

// The engine goes first: its thread may still be raising events through the relay.
EngineFaxService::~EngineFaxService() { engine_.reset(); }

// engine_ is set in any object that finished construction, because a failing engine start throws
// out of the constructor.
FaxEngine& EngineFaxService::engine() { return *engine_; }

// The store's fields, and the two time columns of the grid, read from the dates' "hh:mm".
FieldResolver EngineFaxService::LogFields() const {
    // The store's resolver is captured by value, so the returned resolver outlives this call. For
    // a date written as "YYYY-MM-DD hh:mm:ss", SQL substr from the 1-based position 12 for 5
    // characters yields "hh:mm". Names other than the two time columns go to the store.
    return [store = log_field_resolver()](std::string_view name) -> std::optional<FilterField> {
        // Lengths are compared first, then each character through tolower on unsigned char, so
        // bytes above 127 are passed to tolower safely.
        auto same = [&](std::string_view field) {
            return name.size() == field.size() &&
                   std::equal(name.begin(), name.end(), field.begin(), [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                   });
        };
        if (same("SendTime")) return FilterField{"substr(send_date, 12, 5)", FilterField::Type::Text};
        if (same("SentTime")) return FilterField{"substr(sent_date, 12, 5)", FilterField::Type::Text};
        return store(name);
    };
}

std::vector<svc::LogEntry> EngineFaxService::Logs(const SqlCondition& condition) {
    const auto entries = Engine([&] { return engine_->logs(condition); });
    std::vector<svc::LogEntry> result;
    result.reserve(entries.size());
    for (const auto& e : entries) result.push_back(ToService(e));
    return result;
}

std::vector<svc::LogEntry> EngineFaxService::LogsAfter(const SqlCondition& condition, std::int64_t after_id,
                                                       std::size_t limit) {
    const auto entries = Engine([&] { return engine_->logs_after(condition, after_id, limit); });
    std::vector<svc::LogEntry> result;
    result.reserve(entries.size());
    for (const auto& e : entries) result.push_back(ToService(e));
    return result;
}

// Not routed through Engine(), because one engine error is an answer here: NoSuchLogEntry returns
// false, and any other error becomes a ServiceError.
bool EngineFaxService::DeleteLogEntry(std::int64_t id) {
    try {
        engine_->delete_log_entry(id);
        return true;
    } catch (const EngineError& e) {
        if (e.code() == EngineErrc::NoSuchLogEntry) return false;
        throw ServiceError(e.what());
    }
}

std::vector<svc::DeviceInfo> EngineFaxService::Devices() {
    // The count is read once, and any failing device read aborts the whole list as one
    // ServiceError.
    return Engine([&] {
        std::vector<svc::DeviceInfo> devices;
        const int count = engine_->device_count();
        for (int i = 0; i < count; ++i) devices.push_back(ToService(engine_->device(i)));
        return devices;
    });
}

void EngineFaxService::UpdateDevice(int index, const svc::DeviceInfo& s) {
    Engine([&] {
        // Read-modify-write: only the eight settings the service carries are replaced, and every
        // other engine field keeps its stored value.
        eng::DeviceInfo d = engine_->device(index);
        d.can_send = s.send;
        d.can_receive = s.receive;
        d.queue = s.queue;
        d.init = s.init;
        d.reset = s.reset;
        d.class1 = s.class1;
        d.class2 = s.class2;
        d.class20 = s.class20;
        engine_->set_device(index, d);
    });
}

void EngineFaxService::AddDevice(int port) { Engine([&] { engine_->add_device(port); }); }
void EngineFaxService::RemoveDevice(int port) { Engine([&] { engine_->remove_device(port); }); }
void EngineFaxService::AutoDetect() { Engine([&] { engine_->auto_detect(); }); }

std::string EngineFaxService::ServerOption(const std::string& name) {
    return Engine([&] { return engine_->server_option(name); });
}

void EngineFaxService::SetServerOption(const std::string& name, const std::string& value) {
    Engine([&] { engine_->set_server_option(name, value); });
}

std::int64_t EngineFaxService::SendFax(const svc::FaxJob& job) {
    return Engine([&] { return engine_->send_fax(ToEngine(job)); });
}

void EngineFaxService::CancelFax(std::int64_t log_id) { Engine([&] { engine_->cancel_fax(log_id); }); }

// Works on files alone, without the engine. import_files reports failure in its result, and its
// error text becomes the ServiceError's.
void EngineFaxService::ImportFiles(const std::string& fax_file, const std::vector<std::string>& inputs) {
    const ImportResult result = import_files(fax_file, inputs);
    if (!result.ok) throw ServiceError(result.error);
}

svc::DeviceStatus EngineFaxService::Status(int device) {
    return Engine([&] { return ToService(engine_->status(device)); });
}

// Called without Engine(), so an EngineError from here would not be translated.
std::int64_t EngineFaxService::CurrentFaxLogID() { return engine_->current_fax_log_id(); }

svc::CallsWait EngineFaxService::WaitUntilIdle(std::chrono::milliseconds timeout) {
    // true from the engine means it went idle within the timeout; false means the timeout passed
    // while busy.
    return engine_->wait_until_idle(timeout) ? svc::CallsWait::Idle : svc::CallsWait::Busy;
}

// Ids start at 1 and only grow, so an id is never handed out twice by one service.
int EngineFaxService::Subscribe(std::function<void(const ServiceNotice&)> sink) {
    std::lock_guard lock(sinks_mutex_);
    const int id = next_sink_++;
    sinks_[id] = std::move(sink);
    return id;
}

void EngineFaxService::Unsubscribe(int id) {
    std::lock_guard lock(sinks_mutex_);
    sinks_.erase(id);
}

// Runs on the engine's thread. The recursive mutex lets a sink subscribe or unsubscribe from
// inside its own call, while another thread's Unsubscribe waits until the sinks are done. A sink
// removed during the walk is skipped by the second lookup, and one added during it gets only later
// notices.
void EngineFaxService::Notify(const ServiceNotice& notice) {
    std::lock_guard lock(sinks_mutex_);
    // A sink may unsubscribe while it runs: walk a copy of the ids.
    std::vector<int> ids;
    for (const auto& [id, sink] : sinks_) ids.push_back(id);
    for (int id : ids) {
        auto it = sinks_.find(id);
        if (it != sinks_.end()) it->second(notice);
    }
}

// The mutex makes concurrent first callers share one instance. While any shared_ptr holds the
// service, the same one is returned; after the last holder lets go, the next call opens a new one
// with default options. A throwing constructor leaves shared empty.
std::shared_ptr<FaxService> SharedEngineFaxService() {
    static std::mutex mutex;
    static std::weak_ptr<EngineFaxService> shared;
    std::lock_guard lock(mutex);
    if (auto service = shared.lock()) return service;
    auto service = std::make_shared<EngineFaxService>();
    shared = service;
    return service;
}

}  // namespace fax
