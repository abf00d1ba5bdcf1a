// Decimal text to int the way the database rows are read: leading blanks skipped, an optional
// sign, then digits up to the first other character; 0 when there are no digits. Values beyond
// int are clamped instead of wrapping.
#pragma once

#include <string_view>

int DecimalTextToInt(std::string_view text);
