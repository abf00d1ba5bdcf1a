/*
 * Reads environment variables, with an unset one giving an empty optional. windows_directory
 * treats windir set to an empty value the same as unset.
 */
#include "os/environment.h"

#include <cstdlib>

namespace os {

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> windows_directory() {
  auto folder = environment_variable("windir");
  if (!folder || folder->empty()) return std::nullopt;
  return folder;
}

}  // namespace os
