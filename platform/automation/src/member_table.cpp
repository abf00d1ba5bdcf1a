/*
 * Builds a dispatch interface from ids, names and handler functions, recording each member's
 * description in info_ and its callable parts in bindings_. invoke finds the member in both,
 * checks the call kind and argument count, and coerces arguments to the declared types. It then
 * runs the handler through guarded, so failures reach the caller as automation errors.
 */
#include "automation/member_table.h"

#include <new>
#include <stdexcept>

#include "automation/error.h"

namespace automation {
namespace {

// What a handler throws becomes an automation error: the caller sees a number and a text,
// never a C++ exception of the control's own.
template <class Fn>
Variant guarded(Fn&& fn) {
    // Automation errors pass unchanged, bad_alloc maps to OutOfMemory, and any other
    // std::exception maps to AutomationError with its what() text; throws of other types are not
    // caught.
    try {
        return fn();
    } catch (const Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(ErrorCode::OutOfMemory);
    } catch (const std::exception& e) {
        throw Error(ErrorCode::AutomationError, e.what());
    }
}

}  // namespace

MemberTable::MemberTable(std::string interface_name, std::string event_interface_name)
    : info_(std::move(interface_name), std::move(event_interface_name)) {}

MemberInfo& MemberTable::add_property(DispId id, std::string name, VarType type, Getter get,
                                      Setter put) {
    MemberInfo member;
    member.id = id;
    member.name = std::move(name);
    member.kind = MemberKind::Property;
    member.type = type;
    member.flags = put ? 0u : static_cast<unsigned>(ReadOnly);
    MemberInfo& added = info_.add(std::move(member));
    // Bindings sit in a vector searched by id from the front, so binding returns the first one
    // added for an id.
    bindings_.push_back({id, Binding{std::move(get), std::move(put), {}}});
    return added;
}

MemberInfo& MemberTable::add_method(DispId id, std::string name, VarType result,
                                    std::vector<ParamInfo> params, Handler handler) {
    MemberInfo member;
    member.id = id;
    member.name = std::move(name);
    member.kind = MemberKind::Method;
    member.type = result;
    member.params = std::move(params);
    MemberInfo& added = info_.add(std::move(member));
    bindings_.push_back({id, Binding{{}, {}, std::move(handler)}});
    return added;
}

MemberInfo& MemberTable::add_event(DispId id, std::string name, std::vector<ParamInfo> params) {
    MemberInfo event;
    event.id = id;
    event.name = std::move(name);
    event.kind = MemberKind::Event;
    event.params = std::move(params);
    // Events get no binding, so binding throws NotSupported for an event's id.
    return info_.add(std::move(event));
}

const MemberTable::Binding& MemberTable::binding(DispId id) const {
    for (const auto& [bound, binding] : bindings_) {
        if (bound == id) return binding;
    }
    throw Error(ErrorCode::NotSupported);
}

Variant MemberTable::invoke(DispId id, InvokeKind kind, Args args) const {
    const MemberInfo* member = info_.find_member(id);
    if (!member) throw Error(ErrorCode::NotSupported);
    const Binding& bound = binding(id);

    if (member->kind == MemberKind::Property) {
        if (kind == InvokeKind::PropertyPut) {
            if (args.size() != 1) throw Error(ErrorCode::WrongArgumentCount);
            if (member->read_only() || !bound.put) throw Error(ErrorCode::PropertyReadOnly);
            // The value is converted before guarded runs, so a conversion failure reaches the
            // caller just as converted throws it.
            const Variant value = args[0].converted(member->type);
            return guarded([&] {
                bound.put(value);
                return Variant();
            });
        }
        if (!args.empty()) throw Error(ErrorCode::WrongArgumentCount);
        return guarded([&] { return bound.get().converted(member->type); });
    }

    if (kind == InvokeKind::PropertyPut) throw Error(ErrorCode::NotSupported);
    // Methods take exactly the declared number of arguments; no parameter is optional here.
    if (args.size() != member->params.size()) throw Error(ErrorCode::WrongArgumentCount);
    std::vector<Variant> coerced(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const ParamInfo& param = member->params[i];
        if (param.by_ref) {
            // The callee answers through the caller's own value.
            Variant& target = args[i].deref();
            // The caller's own variable is converted in place and keeps the new type even if the
            // handler throws.
            if (param.type != VarType::Variant) target = target.converted(param.type);
            coerced[i] = Variant::ref(target, param.type);
        } else if (param.type == VarType::Variant) {
            coerced[i] = args[i];  // as given, references included
        } else {
            coerced[i] = args[i].converted(param.type);
        }
    }
    // The handler's result is converted to the declared result type inside guarded.
    return guarded([&] { return bound.call(coerced).converted(member->type); });
}

}  // namespace automation
