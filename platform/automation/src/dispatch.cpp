/*
 * Base behaviour of Dispatch: by-name calls resolve the name through the object's type_info and go
 * through invoke, and event connection is refused unless a subclass overrides it.
 */
#include "automation/dispatch.h"

#include "automation/error.h"

namespace automation {

int Dispatch::connect_events(EventSink) { throw Error(ErrorCode::NotSupported); }

void Dispatch::disconnect_events(int) {}

DispId Dispatch::id_of_name(std::string_view name) const {
    const MemberInfo* member = type_info().find_member(name);
    // An unknown name raises NotSupported; names match regardless of case.
    if (!member) throw Error(ErrorCode::NotSupported);
    return member->id;
}

Variant Dispatch::invoke_by_name(std::string_view name, InvokeKind kind,
                                 std::span<Variant> args) {
    return invoke(id_of_name(name), kind, args);
}

Variant Dispatch::get(std::string_view name) {
    return invoke_by_name(name, InvokeKind::PropertyGet, {});
}

void Dispatch::put(std::string_view name, const Variant& value) {
    // Copied because invoke takes a mutable span and may write through its arguments.
    Variant arg = value;
    invoke_by_name(name, InvokeKind::PropertyPut, std::span<Variant>(&arg, 1));
}

Variant Dispatch::call(std::string_view name, std::vector<Variant> args) {
    return invoke_by_name(name, InvokeKind::Method, args);
}

Variant Dispatch::default_value() { return invoke(kDispIdValue, InvokeKind::PropertyGet, {}); }

}  // namespace automation
