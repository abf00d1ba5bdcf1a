#pragma once
// A condition on the fax logs in SQL, with every value outside the text: the log filter
// expressions translate into it and the log store runs it. Placeholders are "?", one per
// parameter in order; an empty text means no condition.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fax {

using SqlValue = std::variant<std::int64_t, double, std::string>;

struct SqlCondition {
    std::string sql;
    std::vector<SqlValue> params;
};

// What a field name of a filter expression stands for in the log store.
struct FilterField {
    enum class Type { Text, Number, Date };
    std::string sql_expr;   // a column or expression of the store, e.g. "dest_name"
    Type type = Type::Text; // Date values are stored as "yyyy-mm-dd hh:mm:ss" text
};

// Looks a field name up (the caller compares without regard to case); nullopt for an unknown name.
using FieldResolver = std::function<std::optional<FilterField>(std::string_view name)>;

// A filter expression that cannot be read: position is the 0-based offset of the fault.
class FilterError : public std::runtime_error {
public:
    FilterError(const std::string& what, std::size_t position)
        : std::runtime_error(what), position_(position) {}
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

} // namespace fax
