/*
 * Renders a registered class and an object's dispatch interface as lines of text, one record or
 * member per line. describe_class writes the class line from the registry entry, then only the
 * fields registration filled in, looking the type library, each implemented category and each
 * property page the object names up in the registry and printing "not registered" where a lookup
 * fails. describe_interface writes the interface line, one line per member through line_of, then
 * the event interface and its events, then each enumeration with its values. Help strings go
 * through format_literal so they print in the script's literal syntax.
 */
#include "describe.h"

#include <cstdio>

#include "automation/literal.h"

namespace corvhost {
namespace {

using namespace automation;

// Appends " name" for each set flag in the table's order: ReadOnly with Hidden gives " readonly
// hidden"; no flags give an empty string.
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
    // An empty enum name means a plain type, printed as type_name alone.
    if (enum_name.empty()) return type_name(type);
    return enum_name + "(" + type_name(type) + ")";
}

// Builds "  kind id name", e.g. "  method 20 Add(I4 a, I4 b): I4".
std::string line_of(const MemberInfo& m) {
    std::string line = std::string("  ") + kind_name(m.kind) + " " + std::to_string(m.id) + " " + m.name;
    // Properties get no parameter list, even when they take parameters; methods and events always
    // print parentheses, even when empty.
    if (m.kind != MemberKind::Property) {
        line += "(";
        for (size_t i = 0; i < m.params.size(); ++i) {
            const ParamInfo& p = m.params[i];
            // A by-reference parameter gets "*" right after its type, as in "I2* KeyCode".
            line += (i ? ", " : "") + declared_type(p.type, p.enum_name) + (p.by_ref ? "* " : " ") + p.name;
        }
        line += ")";
    }
    // A Void return type is left out, so events and methods returning nothing end at the ")".
    if (m.type != VarType::Void) line += ": " + declared_type(m.type, m.enum_name);
    line += flags_of(m);
    if (!m.help.empty()) line += " " + format_literal(Variant(m.help));
    // A help context of zero counts as none and is not printed.
    if (m.help_context != 0) line += " helpcontext " + std::to_string(m.help_context);
    return line;
}

std::string quoted(const std::string& text) { return format_literal(Variant(text)); }

// " {ID} hidden "help"": what the type library says of an interface beside its name.
std::string attributes_of(const InterfaceAttributes& a) {
    std::string text;
    if (!a.id.empty()) text += " " + a.id;
    if (a.hidden) text += " hidden";
    if (!a.help.empty()) text += " " + quoted(a.help);
    return text;
}

// Major and minor joined with a dot: 2 and 2 give "2.2".
std::string version_of(const TypeLibraryRef& ref) { return std::to_string(ref.major) + "." + std::to_string(ref.minor); }

}  // namespace

std::vector<std::string> describe_class(const Registry& registry, const ClassEntry& entry, const Dispatch& object) {
    // The first line always has ProgID, CLSID and the quoted name; each following line appears
    // only when its field is set.
    std::vector<std::string> lines{"class " + entry.prog_id + " " + entry.clsid + " " + quoted(entry.name)};
    if (!entry.library.empty()) lines.push_back("  library " + entry.library.string());
    if (!entry.program.empty()) lines.push_back("  program " + entry.program.string());
    if (!entry.threading_model.empty()) lines.push_back("  threading " + entry.threading_model);
    // A control prints whether it is insertable; a non-control prints "insertable" only when it
    // is, and nothing otherwise.
    if (entry.control) lines.push_back(std::string("  control ") + (entry.insertable ? "insertable" : "not insertable"));
    else if (entry.insertable) lines.push_back("  insertable");
    // misc_status is optional: when present it prints even if zero, as eight upper-case hex
    // digits; "0x" plus eight digits and the terminator fit the 16-byte buffer.
    if (entry.misc_status) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(*entry.misc_status));
        lines.push_back(std::string("  miscstatus ") + text);
    }
    if (entry.toolbox_bitmap != 0) lines.push_back("  toolbox bitmap " + std::to_string(entry.toolbox_bitmap));
    if (!entry.type_library.id.empty()) {
        std::string line = "  typelib " + entry.type_library.id + " " + version_of(entry.type_library);
        // The entry's type library reference always prints with its version; name, locale and help
        // come only from a registered library.
        if (const auto library = registry.find_type_library(entry.type_library)) {
            line += " " + library->name + " locale " + std::to_string(library->locale);
            if (!library->help_file.empty()) line += " helpfile " + quoted(library->help_file);
            if (!library->help_string.empty()) line += " " + quoted(library->help_string);
        } else {
            line += " not registered";
        }
        lines.push_back(line);
    }
    for (const std::string& id : entry.implemented_categories) {
        const auto category = registry.find_category(id);
        lines.push_back("  category " + id + " " + (category ? quoted(category->description("409")) : "not registered"));
    }
    // Property pages are the ones the live object reports, not the entry's; each is looked up by
    // CLSID, and an unknown one gets a "not registered" line while the loop goes on.
    for (const std::string& clsid : object.property_pages()) {
        const auto page = registry.find(clsid);
        if (!page) {
            lines.push_back("  proppage " + clsid + " not registered");
            continue;
        }
        std::string line = "  proppage " + page->clsid + " " + page->prog_id + " " + quoted(page->name);
        if (!page->threading_model.empty()) line += " threading " + page->threading_model;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> describe_interface(const TypeInfo& info) {
    std::vector<std::string> lines{"interface " + info.name() + attributes_of(info.attributes())};
    for (const MemberInfo& m : info.members()) lines.push_back(line_of(m));
    // The events header appears when there are events or the event interface has a name, so a
    // named interface with no events still prints its header line.
    if (!info.events().empty() || !info.event_interface_name().empty()) {
        lines.push_back("events " + info.event_interface_name() + attributes_of(info.event_attributes()));
        for (const MemberInfo& e : info.events()) lines.push_back(line_of(e));
    }
    // Each enumeration is followed by its members and their integer values, with help quoted when
    // present.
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
