// The description of a dispatch interface and its event interface: every member with its
// dispatch id, name, kind, parameter and result types. Names match without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"

namespace automation {

using DispId = int32_t;

// Member 0 is an object's default value.
inline constexpr DispId kDispIdValue = 0;
inline constexpr DispId kDispIdUnknown = -1;

enum class MemberKind { Method, Property, Event };

const char* kind_name(MemberKind kind);  // "method", "property", "event"

struct ParamInfo {
    std::string name;
    VarType type = VarType::Variant;
    bool by_ref = false;  // an out argument: the callee (or an event sink) may answer through it
    std::string enum_name;  // the enumeration the value is declared as, "" for none
};

// An enumeration of the type library: named values with their help strings. A member or a
// parameter declared as one carries its name; the value travels as the declared integer type.
struct EnumMember {
    std::string name;
    int32_t value = 0;
    std::string help;
};

struct EnumInfo {
    std::string name;
    std::vector<EnumMember> members;
    const EnumMember* find(int32_t value) const;
};

// Attributes a type library records; only ReadOnly changes what Invoke does.
enum MemberFlag : unsigned {
    ReadOnly = 1u << 0,      // a property without put: a put raises 383
    Bindable = 1u << 1,      // the control sends changed notices for it
    RequestEdit = 1u << 2,   // the control asks the site before it changes it
    DisplayBind = 1u << 3,
    DefaultBind = 1u << 4,
    NonBrowsable = 1u << 5,  // not shown in property browsers
    Hidden = 1u << 6,
};

struct MemberInfo {
    DispId id = kDispIdUnknown;
    std::string name;
    MemberKind kind = MemberKind::Method;
    // Property: its type. Method: its result type (Void for none). Event: Void.
    VarType type = VarType::Void;
    std::vector<ParamInfo> params;
    unsigned flags = 0;
    std::string help;  // the help string a type library shows
    int32_t help_context = 0;  // the topic in the library's help file, 0 for none
    std::string enum_name;  // a property or result declared as an enumeration, "" for none

    bool read_only() const { return (flags & ReadOnly) != 0; }
};

// What a type library records of an interface besides its members.
struct InterfaceAttributes {
    std::string id;    // the interface identifier "{...}", "" when none is given
    std::string help;  // its help string
    bool hidden = false;
    friend bool operator==(const InterfaceAttributes&, const InterfaceAttributes&) = default;
};

class TypeInfo {
public:
    TypeInfo() = default;
    TypeInfo(std::string interface_name, std::string event_interface_name)
        : name_(std::move(interface_name)), event_name_(std::move(event_interface_name)) {}

    const std::string& name() const { return name_; }
    const std::string& event_interface_name() const { return event_name_; }
    // The identifiers, help strings and flags of the dispatch and the event interface.
    const InterfaceAttributes& attributes() const { return attributes_; }
    const InterfaceAttributes& event_attributes() const { return event_attributes_; }
    void set_attributes(InterfaceAttributes dispatch, InterfaceAttributes events) {
        attributes_ = std::move(dispatch);
        event_attributes_ = std::move(events);
    }

    // Members (methods and properties) and events, in the order they were added.
    const std::vector<MemberInfo>& members() const { return members_; }
    const std::vector<MemberInfo>& events() const { return events_; }

    // Null when there is no such member or event.
    const MemberInfo* find_member(DispId id) const;
    const MemberInfo* find_member(std::string_view name) const;
    const MemberInfo* find_event(DispId id) const;
    const MemberInfo* find_event(std::string_view name) const;

    // Adds a member or an event (by its kind); a second use of an id or a name within the
    // same interface is a programming error (std::logic_error).
    MemberInfo& add(MemberInfo member);

    // Enumerations the interface declares, in the order they were added; a second one of the
    // same name is a programming error.
    const std::vector<EnumInfo>& enums() const { return enums_; }
    const EnumInfo* find_enum(std::string_view name) const;
    const EnumInfo& add_enum(EnumInfo info);

private:
    std::string name_;
    std::string event_name_;
    InterfaceAttributes attributes_;
    InterfaceAttributes event_attributes_;
    std::vector<MemberInfo> members_;
    std::vector<MemberInfo> events_;
    std::vector<EnumInfo> enums_;
};

// Case-insensitive comparison of ASCII names, the way dispatch names match.
bool names_equal(std::string_view a, std::string_view b);

}  // namespace automation
