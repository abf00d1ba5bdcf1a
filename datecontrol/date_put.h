// What a value put into StartDate or EndDate means: a date, no date (0.0), or nothing when
// the put must be refused with 380.
#pragma once

#include <optional>

#include "automation/variant.h"

// Objects give their default value first. A DATE is taken when it can be held (not NaN, 1 Jan
// 100 to 31 Dec 9999); an empty text, Empty and Null mean no date; a longer text is read in
// the user's locale (QLocale's default), ISO "2006-12-31" too; every other type is refused.
std::optional<double> DateFromPutValue(const automation::Variant& value);
