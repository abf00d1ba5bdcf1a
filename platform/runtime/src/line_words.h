// Words of one line of an application file (library, menu script, screen).
#pragma once

#include <string>

namespace runtime::detail {

std::string trim(const std::string& text);
// Splits off the first word of *rest and leaves the trimmed remainder there.
std::string take_word(std::string* rest);
// A name as the application files use them: a letter or "_", then letters, digits and "_".
bool is_name(const std::string& word);

}  // namespace runtime::detail
