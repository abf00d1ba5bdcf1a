// A dispatch interface bound to the code that serves it: each property has a getter and
// (unless read-only) a setter, each method a handler. Invoke checks the call against the
// declaration and coerces the arguments to the declared types before a handler runs, so
// handlers see exactly the types they declared.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "automation/dispatch.h"
#include "automation/type_info.h"
#include "automation/variant.h"

namespace automation {

// The automation type of a C++ parameter or result type, and how to take it from a Variant.
template <class T>
struct ValueType;
template <> struct ValueType<bool> {
    static constexpr VarType type = VarType::Bool;
    static bool from(const Variant& v) { return v.to_bool(); }
};
template <> struct ValueType<int16_t> {
    static constexpr VarType type = VarType::I2;
    static int16_t from(const Variant& v) { return v.to_i2(); }
};
template <> struct ValueType<int32_t> {
    static constexpr VarType type = VarType::I4;
    static int32_t from(const Variant& v) { return v.to_i4(); }
};
template <> struct ValueType<double> {
    static constexpr VarType type = VarType::R8;
    static double from(const Variant& v) { return v.to_r8(); }
};
template <> struct ValueType<Date> {
    static constexpr VarType type = VarType::Date;
    static Date from(const Variant& v) { return v.to_date(); }
};
template <> struct ValueType<std::string> {
    static constexpr VarType type = VarType::String;
    static std::string from(const Variant& v) { return v.to_string(); }
};
template <> struct ValueType<Variant> {
    static constexpr VarType type = VarType::Variant;
    static Variant from(const Variant& v) { return v; }
};
template <> struct ValueType<std::shared_ptr<Dispatch>> {
    static constexpr VarType type = VarType::Dispatch;
    static std::shared_ptr<Dispatch> from(const Variant& v) { return v.to_dispatch(); }
};
template <> struct ValueType<void> {
    static constexpr VarType type = VarType::Void;
};

namespace detail {
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
}  // namespace detail

class MemberTable {
public:
    using Args = std::span<Variant>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;
    using Handler = std::function<Variant(Args)>;

    explicit MemberTable(std::string interface_name, std::string event_interface_name = {});
    MemberTable(const MemberTable&) = delete;
    MemberTable& operator=(const MemberTable&) = delete;

    const TypeInfo& type_info() const { return info_; }

    // A property; without a setter it is read-only (a put raises 383).
    MemberInfo& add_property(DispId id, std::string name, VarType type, Getter get,
                             Setter put = {});
    MemberInfo& add_method(DispId id, std::string name, VarType result,
                           std::vector<ParamInfo> params, Handler handler);
    MemberInfo& add_event(DispId id, std::string name, std::vector<ParamInfo> params);
    const EnumInfo& add_enum(EnumInfo info) { return info_.add_enum(std::move(info)); }
    // The two interfaces' identifiers, help strings and flags, as the type library gives them.
    void set_attributes(InterfaceAttributes dispatch, InterfaceAttributes events) {
        info_.set_attributes(std::move(dispatch), std::move(events));
    }

    // Typed forms: the types come from the callables' signatures, e.g.
    //   property(6, "Filter", [this] { return filter(); }, [this](std::string t) { ... });
    //   method(14, "SqlInit", {"sql_index", "sql_statement", "cabinet_id"},
    //          [this](int32_t i, std::string s, int32_t c) { return sql_init(i, s, c); });
    template <class Get>
    MemberInfo& property(DispId id, std::string name, Get get);
    template <class Get, class Set>
    MemberInfo& property(DispId id, std::string name, Get get, Set set);
    template <class Fn>
    MemberInfo& method(DispId id, std::string name, std::vector<std::string> param_names, Fn fn);

    // The checks and coercions described at Dispatch::invoke, then the handler.
    Variant invoke(DispId id, InvokeKind kind, Args args) const;

private:
    struct Binding {
        Getter get;
        Setter put;
        Handler call;
    };
    const Binding& binding(DispId id) const;
    template <class Fn, class Tuple, size_t... I>
    static Variant apply(Fn& fn, Args args, std::index_sequence<I...>);

    TypeInfo info_;
    std::vector<std::pair<DispId, Binding>> bindings_;
};

template <class Get>
MemberInfo& MemberTable::property(DispId id, std::string name, Get get) {
    using T = std::remove_cvref_t<typename detail::Signature<Get>::Result>;
    return add_property(id, std::move(name), ValueType<T>::type,
                        [get = std::move(get)]() mutable { return Variant(get()); });
}

template <class Get, class Set>
MemberInfo& MemberTable::property(DispId id, std::string name, Get get, Set set) {
    using T = std::remove_cvref_t<typename detail::Signature<Get>::Result>;
    return add_property(
        id, std::move(name), ValueType<T>::type,
        [get = std::move(get)]() mutable { return Variant(get()); },
        [set = std::move(set)](const Variant& v) mutable { set(ValueType<T>::from(v)); });
}

template <class Fn, class Tuple, size_t... I>
Variant MemberTable::apply(Fn& fn, Args args, std::index_sequence<I...>) {
    using R = typename detail::Signature<Fn>::Result;
    if constexpr (std::is_void_v<R>) {
        fn(ValueType<std::tuple_element_t<I, Tuple>>::from(args[I])...);
        return Variant();
    } else {
        return Variant(fn(ValueType<std::tuple_element_t<I, Tuple>>::from(args[I])...));
    }
}

template <class Fn>
MemberInfo& MemberTable::method(DispId id, std::string name,
                                std::vector<std::string> param_names, Fn fn) {
    using Sig = detail::Signature<Fn>;
    using Tuple = typename Sig::Args;
    constexpr size_t count = std::tuple_size_v<Tuple>;
    std::vector<ParamInfo> params;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (params.push_back({I < param_names.size() ? param_names[I] : std::string(),
                           ValueType<std::tuple_element_t<I, Tuple>>::type, false}),
         ...);
    }(std::make_index_sequence<count>());
    if (param_names.size() != count)
        throw std::logic_error("automation: " + name + " names " +
                               std::to_string(param_names.size()) + " of " +
                               std::to_string(count) + " parameters");
    using R = std::remove_cvref_t<typename Sig::Result>;
    return add_method(id, std::move(name), ValueType<R>::type, std::move(params),
                      [fn = std::move(fn)](Args args) mutable {
                          return apply<Fn, Tuple>(fn, args, std::make_index_sequence<count>());
                      });
}

}  // namespace automation
