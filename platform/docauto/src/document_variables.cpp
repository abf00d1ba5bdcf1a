/*
 * Variables are w:docVar elements, with w:name and w:val attributes, under one w:docVars element
 * in the settings part. variables_node finds that element; only writes create it, at the place the
 * schema order requires. Names are matched by comparing their lower_ascii forms. Every change sets
 * settings.dirty.
 */
#include "document_variables.h"

#include <set>
#include <string_view>

#include "text_pieces.h"

namespace docauto::detail {

namespace {

// Settings children that the schema puts after w:docVars; the variables go before the first
// of them so that strict readers accept the part.
const std::set<std::string_view> kAfterDocVars = {
    "w:rsids",        "m:mathPr",         "w:attachedSchema",
    "w:themeFontLang", "w:clrSchemeMapping", "w:doNotIncludeSubdocsInStats",
    "w:doNotAutoCompressPictures", "w:forceUpgrade", "w:captions",
    "w:readModeInkLockDown", "w:smartTagType", "sl:schemaLibrary",
    "w:shapeDefaults", "w:doNotEmbedSmartTags", "w:decimalSymbol",
    "w:listSeparator",
};

// An element outside the w: and m: prefixes, such as one named "w14:...", counts as coming after
// the variables, as do the listed names.
bool belongs_after(pugi::xml_node node) {
    std::string_view name = node.name();
    if (kAfterDocVars.count(name)) return true;
    // Extensions of later versions (w14:, w15: ...) come last.
    return name.substr(0, 2) != "w:" && name.substr(0, 2) != "m:";
}

pugi::xml_node variables_node(WordPackage& package, bool create) {
    // A read on a package whose existing_settings() is falsy returns an empty node before
    // settings() is ever called.
    if (!create && !package.existing_settings()) return {};
    XmlPart& settings = package.settings();
    pugi::xml_node root = settings.xml.document_element();
    pugi::xml_node vars = root.child("w:docVars");
    if (vars || !create) return vars;
    pugi::xml_node before;
    // The variables go before the first element child that belongs after them, or at the end if
    // there is none; text and other non-element children are skipped.
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element && belongs_after(child)) {
            before = child;
            break;
        }
    }
    settings.dirty = true;
    return before ? root.insert_child_before("w:docVars", before) : root.append_child("w:docVars");
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           lower_ascii(std::string(text.substr(0, prefix.size()))) == lower_ascii(std::string(prefix));
}

}  // namespace

std::optional<std::string> read_variable(WordPackage& package, const std::string& name) {
    pugi::xml_node vars = variables_node(package, false);
    // An empty vars node has no children, so a missing settings part or w:docVars gives nullopt.
    // When names repeat, the first one wins.
    for (pugi::xml_node v : vars.children("w:docVar"))
        if (lower_ascii(v.attribute("w:name").value()) == lower_ascii(name))
            return std::string(v.attribute("w:val").value());
    return std::nullopt;
}

void write_variable(WordPackage& package, const std::string& name, const std::string& value) {
    // The dirty flag is set even when the stored value does not change.
    pugi::xml_node vars = variables_node(package, true);
    package.settings().dirty = true;
    std::string clean = clean_utf8(value);
    for (pugi::xml_node v : vars.children("w:docVar")) {
        if (lower_ascii(v.attribute("w:name").value()) == lower_ascii(name)) {
            // An existing variable keeps its stored spelling of the name; only the value changes.
            v.attribute("w:val").set_value(clean.c_str());
            return;
        }
    }
    pugi::xml_node v = vars.append_child("w:docVar");
    v.append_attribute("w:name") = clean_utf8(name).c_str();
    v.append_attribute("w:val") = clean.c_str();
}

// An empty prefix matches every name, so every variable is removed.
void remove_variables(WordPackage& package, const std::string& prefix) {
    pugi::xml_node vars = variables_node(package, false);
    if (!vars) return;
    for (pugi::xml_node v = vars.child("w:docVar"); v;) {
        // The next sibling is taken before v may be removed, so the walk goes on past a removed
        // element.
        pugi::xml_node next = v.next_sibling("w:docVar");
        if (starts_with_nocase(v.attribute("w:name").value(), prefix)) {
            vars.remove_child(v);
            package.settings().dirty = true;
        }
        v = next;
    }
}

}  // namespace docauto::detail
