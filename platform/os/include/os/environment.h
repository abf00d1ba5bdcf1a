// Environment variables and the Windows directory that settings files live in.
#pragma once

#include <optional>
#include <string>

namespace os {

// The variable's value, or nothing when it is not defined (an empty value is defined).
std::optional<std::string> environment_variable(const std::string& name);

// The folder named by the windir variable; nothing when windir is undefined or empty.
std::optional<std::string> windows_directory();

}  // namespace os
