// Small text helpers of the connection texts: blanks, case, password keys.
#pragma once

#include <string>
#include <string_view>

namespace odbctext {

inline constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text);  // without outer kBlanks
std::string Lower(std::string_view text);         // ASCII letters lower-cased
bool IsPasswordKey(std::string_view lowerKey);     // "password" or "pwd"

}  // namespace odbctext
