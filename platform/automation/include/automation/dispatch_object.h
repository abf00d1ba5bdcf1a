// The usual base of an automation object: a member table that serves invoke and an event
// source that serves the sinks. A control declares its members and events in its
// constructor and fires with fire(id, args...).
#pragma once

#include <string>
#include <utility>

#include "automation/dispatch.h"
#include "automation/event_source.h"
#include "automation/member_table.h"

namespace automation {

class DispatchObject : public Dispatch {
public:
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    const TypeInfo& type_info() const override { return members_.type_info(); }
    Variant invoke(DispId id, InvokeKind kind, std::span<Variant> args) override {
        return members_.invoke(id, kind, args);
    }
    int connect_events(EventSink sink) override { return events_.connect(std::move(sink)); }
    void disconnect_events(int cookie) override { events_.disconnect(cookie); }

protected:
    explicit DispatchObject(std::string interface_name, std::string event_interface_name = {})
        : members_(std::move(interface_name), std::move(event_interface_name)),
          events_(members_.type_info()) {}

    MemberTable& members() { return members_; }

    // fire(5, docid, filename): each argument becomes a Variant; pass Variant::ref(x) for a
    // by-reference parameter to read the sinks' answer from x afterwards.
    template <class... A>
    void fire(DispId id, A&&... args) {
        events_.fire(id, std::vector<Variant>{Variant(std::forward<A>(args))...});
    }
    size_t event_sink_count() const { return events_.sink_count(); }

private:
    MemberTable members_;
    EventSource events_;
};

}  // namespace automation
