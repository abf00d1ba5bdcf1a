/*
 * Turns a value put into a date property into a date. References are followed first, and an object
 * is replaced by its default value. The result is then judged by its type, and nullopt means the
 * put is refused.
 */
#include "date_put.h"

#include "automation/dispatch.h"
#include "automation/error.h"
#include "automation/ole_date.h"

using automation::VarType;
using automation::Variant;

std::optional<double> DateFromPutValue(const Variant& argument) {
    Variant value = argument.deref();
    if (value.type() == VarType::Dispatch) {
        // A null object, or one whose default value throws an automation error, is refused.
        if (!value.dispatch_value()) return std::nullopt;
        try {
            value = value.dispatch_value()->default_value().deref();
        } catch (const automation::Error&) {
            return std::nullopt;
        }
    }
    switch (value.type()) {
    case VarType::Date: {
        const double date = value.date_value().value;
        if (!automation::representable(date)) return std::nullopt;
        return date;
    }
    case VarType::String: {
        // An empty string means no date, so it is answered before any parsing.
        if (value.string_value().empty()) return 0.0;
        const auto date = automation::parse_date(value.string_value());
        if (!date) return std::nullopt;
        return date->value;
    }
    case VarType::Empty:
    case VarType::Null: return 0.0;
    default: return std::nullopt;
    }
}
