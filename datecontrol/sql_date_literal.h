// The SQL date literals the control hands to its host's queries: month/day/year between
// apostrophes, without leading zeros and without the time of day ('3/7/2026').
#pragma once

#include <cstdint>
#include <string>

// The literal of a date; "" for no date (0.0).
std::string SqlDateLiteral(double date);

// GetSQLDate: the start date when the low 16 bits of forDate are 0, else the end date, but
// the end date only in range mode (controlType 2).
std::string SqlDateFor(std::int32_t controlType, std::int32_t forDate, double startDate, double endDate);

// GetSQLDateRange: "BETWEEN 'start' AND 'end'" in range mode when both dates are set, else "".
std::string SqlDateRange(std::int32_t controlType, double startDate, double endDate);
