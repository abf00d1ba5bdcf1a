/*
 * Keeps named values in insertion order, with names matched by names_equal. It stores them as a
 * text file of Name=value lines, where format_literal writes each value and parse_literal reads it
 * back. write is the one gate for entries: load_file passes every line through it, so names are
 * checked and dispatch values refused both from code and from files.
 */
#include "automation/property_bag.h"

#include <sstream>
#include <stdexcept>

#include "automation/error.h"
#include "automation/literal.h"
#include "automation/type_info.h"
#include "stored_file.h"

namespace automation {
namespace {

// A name must survive a write and reread as a Name=value line: no equals sign or control
// character, no blank at either end, and no leading semicolon, which load_file would skip as a
// comment.
bool valid_name(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == ';')
        return false;
    for (char c : name) {
        if (c == '=' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

}  // namespace

std::optional<Variant> PropertyBag::read(std::string_view name) const {
    for (const auto& [key, value] : entries_) {
        if (names_equal(key, name)) return value;
    }
    return std::nullopt;
}

void PropertyBag::write(std::string_view name, const Variant& value) {
    if (!valid_name(name)) throw std::invalid_argument("bad property name: " + std::string(name));
    // The type test and the stored copy both use deref()'s result. A dispatch value is refused
    // with TypeMismatch before anything is stored.
    const Variant& v = value.deref();
    if (v.type() == VarType::Dispatch) throw Error(ErrorCode::TypeMismatch);
    for (auto& [key, stored] : entries_) {
        if (names_equal(key, name)) {
            stored = v;
            return;
        }
    }
    entries_.emplace_back(std::string(name), v);
}

PropertyBag PropertyBag::load_file(const std::filesystem::path& path) {
    const auto content = detail::load_file(path);
    if (!content) throw std::runtime_error("no property file " + path.string());
    PropertyBag bag;
    std::istringstream lines(*content);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A trailing carriage return is removed before any check, so files with CRLF line ends
        // parse the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == ';') continue;
        const auto where = [&] { return path.string() + ":" + std::to_string(number) + ": "; };
        const size_t equals = line.find('=');
        if (equals == std::string::npos || !valid_name(line.substr(0, equals)))
            throw std::runtime_error(where() + "expected Name=value");
        try {
            bag.write(line.substr(0, equals),
                      parse_literal(std::string_view(line).substr(equals + 1), Escapes::Full));
        } catch (const std::invalid_argument& e) {
            // Both a bad name from write and a bad value from parse_literal arrive as
            // invalid_argument. They are rethrown with the file and line in front, e.g.
            // "bag.ini:7: ...".
            throw std::runtime_error(where() + e.what());
        }
    }
    return bag;
}

void PropertyBag::save_file(const std::filesystem::path& path) const {
    std::string content;
    for (const auto& [name, value] : entries_) content += name + "=" + format_literal(value) + "\n";
    detail::store_file(path, content);
}

}  // namespace automation
