/*
 * Keeps event sinks in a list keyed by increasing integer cookies, and calls each still-connected
 * sink when an event fires. fire checks the event against info_ and coerces its arguments to the
 * declared parameter types. It then calls every sink with the same arguments, and all by-ref
 * entries point at one storage, so a value one sink writes is what later sinks see.
 */
#include "automation/event_source.h"

#include <stdexcept>

#include "automation/error.h"

namespace automation {

int EventSource::connect(EventSink sink) {
    const int cookie = next_cookie_++;
    sinks_.push_back(std::make_shared<Connection>(Connection{cookie, std::move(sink)}));
    return cookie;
}

// An unknown cookie is ignored.
void EventSource::disconnect(int cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if ((*it)->cookie == cookie) {
            (*it)->connected = false;  // a fire in progress must not call it any more
            sinks_.erase(it);
            return;
        }
    }
}

void EventSource::fire(DispId id, std::vector<Variant> args) {
    const MemberInfo* event = info_.find_event(id);
    // A call that does not match the declaration is treated as a programming error, so it throws
    // std::logic_error rather than an automation Error.
    if (!event) throw std::logic_error("automation: event " + std::to_string(id) + " is not declared");
    if (args.size() != event->params.size())
        throw std::logic_error("automation: event " + event->name + " takes " +
                               std::to_string(event->params.size()) + " arguments");
    // Storage for by-ref parameters that were given by value, so sinks still have somewhere to
    // write; it lives until fire returns.
    std::vector<Variant> temporaries(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const ParamInfo& param = event->params[i];
        if (param.by_ref) {
            if (!args[i].is_by_ref()) {
                temporaries[i] = args[i];
                args[i] = Variant::ref(temporaries[i]);
            }
            Variant& target = args[i].deref();
            if (param.type != VarType::Variant) target = target.converted(param.type);
            args[i] = Variant::ref(target, param.type);
        } else if (param.type != VarType::Variant) {
            args[i] = args[i].converted(param.type);
        }
    }
    const auto sinks = sinks_;  // sinks may change the list while they run
    for (const auto& connection : sinks) {
        if (!connection->connected) continue;
        try {
            connection->sink(*event, args);
        } catch (const std::exception&) {
            // Connection points ignore what their sinks return.
        }
    }
}

}  // namespace automation
