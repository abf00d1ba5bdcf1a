/*
 * Keeps field names and their filter fields in a plain list searched from the front, matching
 * names with tolower on each byte. Adding a name already present replaces its field in place,
 * keeping the first spelling and position; a resolver captures a copy, so later additions don't
 * reach it.
 */
#include "fax/log_field_table.h"

#include <algorithm>
#include <cctype>

namespace fax {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    // Differing lengths fail before any character is compared.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

LogFieldTable::LogFieldTable(std::initializer_list<std::pair<std::string, FilterField>> fields) {
    for (const auto& [name, field] : fields) add(name, field);
}

LogFieldTable& LogFieldTable::add(std::string name, FilterField field) {
    for (auto& entry : fields_) {
        if (SameName(entry.first, name)) {
            entry.second = std::move(field);
            return *this;
        }
    }
    fields_.emplace_back(std::move(name), std::move(field));
    return *this;
}

std::optional<FilterField> LogFieldTable::find(std::string_view name) const {
    for (const auto& entry : fields_)
        if (SameName(entry.first, name)) return entry.second;
    return std::nullopt;
}

FieldResolver LogFieldTable::resolver() const {
    // The lambda owns its copy, so it stays valid after this table is gone.
    return [table = *this](std::string_view name) { return table.find(name); };
}

}  // namespace fax
