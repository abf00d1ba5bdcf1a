/*
 * Reads and writes the registry's INI-like text. A bracketed header opens a class record, a
 * "TypeLib {id} major.minor" record or a "Component Category {id}" record, and the Key=value lines
 * after it fill the record most recently opened. parse_registry tracks the current section kind
 * and appends to the back of the matching list. serialise_registry writes classes, then type
 * libraries, then categories, leaving out empty optional values. A load followed by a save keeps
 * every record's known values, but drops comments and unknown keys and regroups sections by kind.
 */
#include "registry_file.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "automation/type_info.h"

namespace automation::detail {
namespace {

constexpr std::string_view kTypeLibSection = "TypeLib ";
constexpr std::string_view kCategorySection = "Component Category ";

// Reads decimal, or hexadecimal after a 0x prefix, and the whole text must be consumed, so "12a"
// and "" fail. "0x" alone stays in base 10 because the prefix needs a digit after it, and then
// fails on the 'x'. Callers reject negative results.
std::optional<long long> whole_number(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "1.0": major and minor version, both decimal.
std::optional<std::pair<int, int>> version_of(std::string_view text) {
    // The text splits at the first dot, and each part must lie in 0 to 65535. For example, "2.10"
    // gives (2, 10), while "2" has no dot and fails.
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto major = whole_number(text.substr(0, dot));
    const auto minor = whole_number(text.substr(dot + 1));
    if (!major || !minor || *major < 0 || *minor < 0 || *major > 0xFFFF || *minor > 0xFFFF) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(*major), static_cast<int>(*minor));
}

std::string version_text(int major, int minor) { return std::to_string(major) + "." + std::to_string(minor); }

std::string hex8(uint32_t value) {
    char text[16];
    // Always writes eight upper-case hex digits after 0x; for example, 131473 gives "0x00020191",
    // which whole_number reads back.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Identifiers separated by blanks.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    // Stream extraction splits on any whitespace, so runs of blanks give no empty words.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

// Strips spaces and tabs from both ends, and a carriage return only from the end, where getline
// leaves it on CRLF lines.
std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

bool one_line(std::string_view text) {
    // Passes only text that trimming leaves unchanged, so a value written out and parsed back is
    // the same text.
    return text.find_first_of("\r\n") == std::string_view::npos && trim(text) == text;
}

std::string type_library_ref_text(const TypeLibraryRef& ref) {
    return ref.id + " " + version_text(ref.major, ref.minor);
}

std::optional<TypeLibraryRef> parse_type_library_ref(std::string_view text) {
    const std::vector<std::string> words = words_of(text);
    // Requires exactly two words, the identifier and then the version; a third word fails.
    if (words.size() != 2) return std::nullopt;
    const auto id = normalize_clsid(words[0]);
    const auto version = version_of(words[1]);
    if (!id || !version) return std::nullopt;
    return TypeLibraryRef{*id, version->first, version->second};
}

RegistryContent parse_registry(const std::filesystem::path& path, const std::string& content) {
    RegistryContent registry;
    enum class Section { None, Class, TypeLibrary, Category } section = Section::None;
    std::istringstream lines(content);
    std::string raw;
    // Line numbers count every physical line, including blank and comment lines, so error messages
    // point at the real line.
    for (int number = 1; std::getline(lines, raw); ++number) {
        const std::string line = trim(raw);
        if (line.empty() || line.front() == ';') continue;
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + why);
        };
        if (line.front() == '[') {
            if (line.back() != ']') fail("unclosed section");
            // The name excludes the brackets. Prefixes are matched case-sensitively and with their
            // trailing blank, and a header matching neither prefix is read as a class CLSID.
            const std::string_view name = std::string_view(line).substr(1, line.size() - 2);
            if (name.starts_with(kTypeLibSection)) {
                const auto ref = parse_type_library_ref(name.substr(kTypeLibSection.size()));
                if (!ref) fail("not a type library and version: " + line);
                TypeLibraryEntry entry;
                entry.id = ref->id;
                entry.major = ref->major;
                entry.minor = ref->minor;
                registry.type_libraries.push_back(entry);
                section = Section::TypeLibrary;
            } else if (name.starts_with(kCategorySection)) {
                const auto id = normalize_clsid(trim(name.substr(kCategorySection.size())));
                if (!id) fail("not a category identifier: " + line);
                registry.categories.push_back(CategoryEntry{*id, {}});
                section = Section::Category;
            } else {
                const auto clsid = normalize_clsid(name);
                if (!clsid) fail("not a class identifier: " + line);
                // The record starts with the normalised CLSID and default fields; the following
                // lines fill it.
                registry.classes.push_back(ClassEntry{*clsid, {}, {}, {}, {}});
                section = Section::Class;
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) fail("expected Key=value");
        const std::string key = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        // Accepts values from 0 to 0xFFFFFFFF. fail throws, so the return is reached only with a
        // number in range.
        const auto number_value = [&] {
            const auto n = whole_number(value);
            if (!n || *n < 0 || *n > 0xFFFFFFFFLL) fail("not a number: " + line);
            return *n;
        };
        // Only the exact texts "0" and "1" are accepted.
        const auto flag_value = [&] {
            if (value != "0" && value != "1") fail("expected 0 or 1: " + line);
            return value == "1";
        };
        switch (section) {
            case Section::None:
                fail("a value before the first section");
                break;
            case Section::Class: {
                // back() always names a record, because the section kind changes only right after
                // a push_back onto the matching list.
                ClassEntry& entry = registry.classes.back();
                // Keys match with names_equal. A repeated key overwrites the earlier value, except
                // ImplementedCategories, which appends.
                if (names_equal(key, "ProgID")) entry.prog_id = value;
                else if (names_equal(key, "Name")) entry.name = value;
                else if (names_equal(key, "Library")) entry.library = value;
                else if (names_equal(key, "Program")) entry.program = value;
                else if (names_equal(key, "ThreadingModel")) entry.threading_model = value;
                else if (names_equal(key, "Control")) entry.control = flag_value();
                else if (names_equal(key, "Insertable")) entry.insertable = flag_value();
                else if (names_equal(key, "MiscStatus")) entry.misc_status = static_cast<uint32_t>(number_value());
                else if (names_equal(key, "ToolboxBitmap")) entry.toolbox_bitmap = static_cast<int>(number_value());
                else if (names_equal(key, "TypeLib")) {
                    const auto ref = parse_type_library_ref(value);
                    if (!ref) fail("not a type library and version: " + line);
                    entry.type_library = *ref;
                } else if (names_equal(key, "ImplementedCategories")) {
                    for (const std::string& word : words_of(value)) {
                        const auto id = normalize_clsid(word);
                        if (!id) fail("not a category identifier: " + word);
                        entry.implemented_categories.push_back(*id);
                    }
                }
                // other keys belong to newer writers and are kept out of the way
                break;
            }
            case Section::TypeLibrary: {
                TypeLibraryEntry& entry = registry.type_libraries.back();
                if (names_equal(key, "Name")) entry.name = value;
                else if (names_equal(key, "Locale")) entry.locale = static_cast<int>(number_value());
                else if (names_equal(key, "HelpString")) entry.help_string = value;
                else if (names_equal(key, "HelpFile")) entry.help_file = value;
                else if (names_equal(key, "Library")) entry.library = value;
                break;
            }
            case Section::Category: {
                // Keys are locales: one description each.
                registry.categories.back().descriptions.emplace_back(key, value);
                break;
            }
        }
    }
    return registry;
}

std::string serialise_registry(const RegistryContent& registry) {
    // This header starts with ';', so the next parse skips it like any comment.
    std::string out = "; Corvane class registry: written by the libraries' register entry points\n";
    for (const ClassEntry& e : registry.classes) {
        out += "\n[" + e.clsid + "]\n";
        out += "ProgID=" + e.prog_id + "\n";
        if (!e.name.empty()) out += "Name=" + e.name + "\n";
        if (!e.library.empty()) out += "Library=" + e.library.string() + "\n";
        if (!e.program.empty()) out += "Program=" + e.program.string() + "\n";
        if (!e.threading_model.empty()) out += "ThreadingModel=" + e.threading_model + "\n";
        if (e.control) out += "Control=1\n";
        if (e.insertable) out += "Insertable=1\n";
        // MiscStatus is written whenever it is present, even as zero, while ToolboxBitmap is left
        // out at 0.
        if (e.misc_status) out += "MiscStatus=" + hex8(*e.misc_status) + "\n";
        if (e.toolbox_bitmap != 0) out += "ToolboxBitmap=" + std::to_string(e.toolbox_bitmap) + "\n";
        if (!e.type_library.id.empty()) out += "TypeLib=" + type_library_ref_text(e.type_library) + "\n";
        if (!e.implemented_categories.empty()) {
            out += "ImplementedCategories=";
            for (size_t i = 0; i < e.implemented_categories.size(); ++i)
                out += (i ? " " : "") + e.implemented_categories[i];
            out += "\n";
        }
    }
    for (const TypeLibraryEntry& t : registry.type_libraries) {
        out += "\n[" + std::string(kTypeLibSection) + type_library_ref_text(t.ref()) + "]\n";
        if (!t.name.empty()) out += "Name=" + t.name + "\n";
        // Locale is always written, even when 0; the other type library values appear only when
        // non-empty.
        out += "Locale=" + std::to_string(t.locale) + "\n";
        if (!t.help_string.empty()) out += "HelpString=" + t.help_string + "\n";
        if (!t.help_file.empty()) out += "HelpFile=" + t.help_file + "\n";
        if (!t.library.empty()) out += "Library=" + t.library.string() + "\n";
    }
    for (const CategoryEntry& c : registry.categories) {
        out += "\n[" + std::string(kCategorySection) + c.id + "]\n";
        // Descriptions keep their stored order, one locale=text line each.
        for (const auto& [locale, text] : c.descriptions) out += locale + "=" + text + "\n";
    }
    return out;
}

}  // namespace automation::detail
