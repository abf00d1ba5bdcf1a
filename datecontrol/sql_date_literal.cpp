/*
 * Formats OLE date numbers as month/day/year literals in apostrophes through
 * automation::split_date, with 0.0 giving ""; SqlDateFor and SqlDateRange choose the start or end
 * date from the control type and the flag, and give "" when that date does not apply.
 */
#include "sql_date_literal.h"

#include "automation/ole_date.h"

namespace {

constexpr std::int32_t kDateRange = 2;

}  // namespace

std::string SqlDateLiteral(double date) {
    if (date == 0.0) return {};
    const automation::DateParts p = automation::split_date(automation::Date{date});
    return "'" + std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year) + "'";
}

std::string SqlDateFor(std::int32_t controlType, std::int32_t forDate, double startDate, double endDate) {
    // Only the low 16 bits count, so forDate 0x10000 still picks the start date.
    if ((forDate & 0xFFFF) == 0) return SqlDateLiteral(startDate);
    if (controlType != kDateRange) return {};
    return SqlDateLiteral(endDate);
}

std::string SqlDateRange(std::int32_t controlType, double startDate, double endDate) {
    if (controlType != kDateRange || startDate == 0.0 || endDate == 0.0) return {};
    return "BETWEEN " + SqlDateLiteral(startDate) + " AND " + SqlDateLiteral(endDate);
}
