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

std::string line_of(const MemberInfo& m) {
    std::string line = std::string("  ") + kind_name(m.kind) + " " + std::to_string(m.id) + " " + m.name;
    if (m.kind != MemberKind::Property) {
        line += "(";
        for (size_t i = 0; i < m.params.size(); ++i) {
            const ParamInfo& p = m.params[i];
            line += (i ? ", " : "") + std::string(type_name(p.type)) + (p.by_ref ? "* " : " ") + p.name;
        }
        line += ")";
    }
    if (m.type != VarType::Void) line += std::string(": ") + type_name(m.type);
    line += flags_of(m);
    if (!m.help.empty()) line += " " + format_literal(Variant(m.help));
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
    return lines;
}

}  // namespace corvhost
