#include "describe.h"

#include "automation/literal.h"

namespace corvhost {
namespace {

using namespace automation;

std::string flags_of(const MemberInfo& m) {
    std::string text;
    const std::pair<unsigned, const char*> names[] = {
        {ReadOnly, "readonly"},   {Bindable, "bindable"},        {RequestEdit, "requestedit"},
        {DisplayBind, "displaybind"}, {DefaultBind, "defaultbind"}, {NonBrowsable, "nonbrowsable"},
        {Hidden, "hidden"}};
    for (const auto& [flag, name] : names) {
        if (m.flags & flag) text += std::string(" ") + name;
    }
    return text;
}

// An enumeration shows its name with the integer type it travels as: "enumAlign(I4)".
std::string declared_type(VarType type, const std::string& enum_name) {
    if (enum_name.empty()) return type_name(type);
    return enum_name + "(" + type_name(type) + ")";
}

std::string line_of(const MemberInfo& m) {
    std::string line = std::string("  ") + kind_name(m.kind) + " " + std::to_string(m.id) + " " + m.name;
    if (m.kind != MemberKind::Property) {
        line += "(";
        for (size_t i = 0; i < m.params.size(); ++i) {
            const ParamInfo& p = m.params[i];
            line += (i ? ", " : "") + declared_type(p.type, p.enum_name) + (p.by_ref ? "* " : " ") + p.name;
        }
        line += ")";
    }
    if (m.type != VarType::Void) line += ": " + declared_type(m.type, m.enum_name);
    line += flags_of(m);
    if (!m.help.empty()) line += " " + format_literal(Variant(m.help));
    if (m.help_context != 0) line += " helpcontext " + std::to_string(m.help_context);
    return line;
}

}  // namespace

std::vector<std::string> describe_interface(const TypeInfo& info) {
    std::vector<std::string> lines{"interface " + info.name()};
    for (const MemberInfo& m : info.members()) lines.push_back(line_of(m));
    if (!info.events().empty() || !info.event_interface_name().empty()) {
        lines.push_back("events " + info.event_interface_name());
        for (const MemberInfo& e : info.events()) lines.push_back(line_of(e));
    }
    for (const EnumInfo& e : info.enums()) {
        lines.push_back("enum " + e.name);
        for (const EnumMember& m : e.members) {
            std::string line = "  " + m.name + " = " + std::to_string(m.value);
            if (!m.help.empty()) line += " " + format_literal(Variant(m.help));
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace corvhost
