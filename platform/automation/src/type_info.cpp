/*
 * Holds an interface's members, events and enumerations in vectors and looks them up by dispatch
 * id or by name, with names compared ignoring ASCII case. add routes an event to the event list
 * and anything else to the member list, and refuses an id or name already in that list. add_enum
 * refuses a repeated name. Lookups are linear scans that return pointers into the vectors, and
 * such a pointer holds only until the next add to the same vector.
 */
#include "automation/type_info.h"

#include <stdexcept>

namespace automation {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One template serves both keys: if constexpr picks id equality for DispId and names_equal for
// anything else.
template <class Key>
const MemberInfo* find_in(const std::vector<MemberInfo>& list, const Key& key) {
    for (const MemberInfo& m : list) {
        if constexpr (std::is_same_v<Key, DispId>) {
            if (m.id == key) return &m;
        } else {
            if (names_equal(m.name, key)) return &m;
        }
    }
    return nullptr;
}

}  // namespace

const char* kind_name(MemberKind kind) {
    switch (kind) {
    case MemberKind::Method: return "method";
    case MemberKind::Property: return "property";
    case MemberKind::Event: return "event";
    }
    return "?";
}

// Only A to Z are folded, so "Value" equals "VALUE", but any byte outside that range must match
// exactly.
bool names_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const MemberInfo* TypeInfo::find_member(DispId id) const { return find_in(members_, id); }
const MemberInfo* TypeInfo::find_member(std::string_view name) const {
    return find_in(members_, name);
}
const MemberInfo* TypeInfo::find_event(DispId id) const { return find_in(events_, id); }
const MemberInfo* TypeInfo::find_event(std::string_view name) const {
    return find_in(events_, name);
}

MemberInfo& TypeInfo::add(MemberInfo member) {
    std::vector<MemberInfo>& list = member.kind == MemberKind::Event ? events_ : members_;
    // Id and name are each checked only within the chosen list, so a member and an event may share
    // an id or a name.
    if (find_in(list, member.id) || find_in(list, std::string_view(member.name)))
        throw std::logic_error("automation: member " + member.name + " (" +
                               std::to_string(member.id) + ") is declared twice in " + name_);
    // Events are always stored with a Void type, whatever type they came with.
    if (member.kind == MemberKind::Event) member.type = VarType::Void;
    list.push_back(std::move(member));
    return list.back();
}

// With several names for one value, the first declared is returned.
const EnumMember* EnumInfo::find(int32_t value) const {
    for (const EnumMember& m : members) {
        if (m.value == value) return &m;
    }
    return nullptr;
}

const EnumInfo* TypeInfo::find_enum(std::string_view name) const {
    for (const EnumInfo& e : enums_) {
        if (names_equal(e.name, name)) return &e;
    }
    return nullptr;
}

const EnumInfo& TypeInfo::add_enum(EnumInfo info) {
    if (find_enum(info.name))
        throw std::logic_error("automation: enumeration " + info.name + " is declared twice in " +
                               name_);
    enums_.push_back(std::move(info));
    return enums_.back();
}

}  // namespace automation
