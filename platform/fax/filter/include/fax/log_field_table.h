// A FieldResolver over a table of field names, matched without regard to letter case: what a
// log store hands the filter parser.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fax/sql_condition.h"

namespace fax {

class LogFieldTable {
public:
    LogFieldTable() = default;
    LogFieldTable(std::initializer_list<std::pair<std::string, FilterField>> fields);

    // A later entry of the same name (in any case) replaces the earlier one.
    LogFieldTable& add(std::string name, FilterField field);
    std::optional<FilterField> find(std::string_view name) const;
    // Resolves through a copy of the table as it is now.
    FieldResolver resolver() const;

private:
    std::vector<std::pair<std::string, FilterField>> fields_;
};

}  // namespace fax
