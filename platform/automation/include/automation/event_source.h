// The connection point of an object's events: sinks connect and disconnect, the object fires,
// and every sink connected when the fire starts is called before the fire returns.
#pragma once

#include <memory>
#include <vector>

#include "automation/dispatch.h"
#include "automation/type_info.h"

namespace automation {

class EventSource {
public:
    // `events` describes the events (TypeInfo::events()); it must outlive the source.
    explicit EventSource(const TypeInfo& events) : info_(events) {}
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    int connect(EventSink sink);          // the cookie, > 0
    void disconnect(int cookie);          // unknown cookies are ignored
    size_t sink_count() const { return sinks_.size(); }

    // Fires event `id`. Arguments are coerced to the declared types; a by-reference parameter
    // takes Variant::ref(x) so that sinks can answer through x (a plain value gets a
    // temporary). A sink may connect, disconnect or fire again while it runs; a sink that
    // throws is skipped, as connection points ignore their sinks' failures. An undeclared id
    // or a wrong argument count is the control's fault: std::logic_error.
    void fire(DispId id, std::vector<Variant> args = {});

private:
    struct Connection {
        int cookie;
        EventSink sink;
        bool connected = true;
    };
    const TypeInfo& info_;
    std::vector<std::shared_ptr<Connection>> sinks_;
    int next_cookie_ = 1;
};

}  // namespace automation
