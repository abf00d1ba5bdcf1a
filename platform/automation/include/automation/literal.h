// Values written as text, the way scripts, property files and printed results show them:
//   empty  null  true  false  42  -7  0x80000005  1.5  2.0e10  "text with \"quotes\""  #2026-03-07#
//   #2026-03-07 13:45:00#  #45358.57291666744#  and, printed only, object(InterfaceName) and
//   nothing. A date is written by its parts when they give back the same value, else as its
//   value between hashes (fractions of a second, the moments just before day 0), so that
//   every date read back is exactly the date written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"

namespace automation {

// Which backslash escapes a quoted text knows. Scripts know only \" and \\ so that Windows
// paths ("C:\temp\new") stay as typed; files written by the layer also use \n, \r and \t.
enum class Escapes { Script, Full };

// Integers in the I4 range read as I4 (0x... as the 32 bits of an I4), other numbers as R8 (an R8 is always written with a
// "." or an exponent so that it reads back as R8). Throws std::invalid_argument for a token
// that is not a value.
Variant parse_literal(std::string_view token, Escapes escapes = Escapes::Script);
std::string format_literal(const Variant& value);

// Splits a line into words at blanks; a quoted text or a #date# is one word (quotes and
// hashes kept). Throws std::invalid_argument for an unterminated quote.
std::vector<std::string> split_words(std::string_view line);

}  // namespace automation
