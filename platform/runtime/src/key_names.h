// Names of the logical keys in screen files and key scripts.
#pragma once

#include <optional>
#include <string>

namespace runtime::detail {

// "TAB", "PF3", "EXIT" ... or a decimal number; nullopt when neither.
std::optional<int> key_from_name(const std::string& name);
// "TAB" for a logical key, "'a'" for a character, else the number.
std::string key_display_name(int key);

}  // namespace runtime::detail
