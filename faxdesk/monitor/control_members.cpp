/*
 * Wraps an automation dispatch object so that property reads, property writes and method calls go
 * by member name. Writes and method calls are reported to one trace that every instance shares,
 * before they reach the control. Reads are not reported.
 */
#include "control_members.h"

#include "automation/dispatch.h"
#include "automation/literal.h"

namespace faxdesk {

namespace {
// A function-local static, so the trace exists before any call, and SetMemberTrace replaces it for
// all instances.
MemberTrace& Trace() {
    static MemberTrace trace;
    return trace;
}
}  // namespace

void SetMemberTrace(MemberTrace trace) { Trace() = std::move(trace); }

automation::Variant ControlMembers::Get(const std::string& name, std::vector<automation::Variant> index) {
    return control_.invoke_by_name(name, automation::InvokeKind::PropertyGet, index);
}

void ControlMembers::Put(const std::string& name, const automation::Variant& value) {
    // The line is traced before the put runs, so a put that fails is still traced.
    if (Trace()) Trace()("put " + name + " " + automation::format_literal(value));
    control_.put(name, value);
}

void ControlMembers::Call(const std::string& name, std::vector<automation::Variant> args) {
    if (Trace()) {
        std::string text;
        // Arguments are joined with ", ". Two arguments give "call NAME(A, B)" and none give "call
        // NAME()".
        for (const auto& a : args) text += (text.empty() ? "" : ", ") + automation::format_literal(a);
        Trace()("call " + name + "(" + text + ")");
    }
    control_.invoke_by_name(name, automation::InvokeKind::Method, args);
}

}  // namespace faxdesk
