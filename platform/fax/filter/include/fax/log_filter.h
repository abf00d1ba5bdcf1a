// The filter expressions of the fax logs, read into a condition in SQL with every value bound.
//
//   expression := or
//   or         := and { ".OR." and }
//   and        := not { ".AND." not }
//   not        := ".NOT." not | "(" or ")" | field operator value
//   operator   := "=" | "<>" | "<" | "<=" | ">" | ">="
//   value      := "double-quoted text" | number | CTOD("mm/dd/yyyy")
//
// Keywords, CTOD and field names are read in any letter case; a text value holds no double
// quote (the first one ends it). A field's type decides the value it takes: text fields a
// text, number fields a number, date fields a CTOD date, which compares whole days. An empty
// (or blank) expression is no condition. A filter holds at most 1,000 comparisons.
#pragma once

#include <string_view>

#include "fax/sql_condition.h"

namespace fax {

// Throws FilterError, with the 0-based offset of the fault, for an expression it cannot read.
SqlCondition ParseLogFilter(std::string_view expression, const FieldResolver& resolve);

}  // namespace fax
