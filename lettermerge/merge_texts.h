// Texts a merge reads from the host's values: the names of a column list, values trimmed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of a column list, in order: parts between commas, trimmed. Two commas in a row add
// no name, a blank between two commas adds an empty name, a comma at the end adds nothing.
std::vector<std::string> SplitColumnList(std::string_view text);

// The text without leading and trailing white space.
std::string TrimmedValue(std::string_view text);
