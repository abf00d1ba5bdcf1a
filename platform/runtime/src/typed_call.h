// Calling an installed prototyped function with the C signature its prototype names.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "install_registry.h"

namespace runtime::detail {

// One argument as the prototype wants it.
struct CallArgument {
  ArgType type = ArgType::String;
  std::string text;   // for ArgType::String (passed as a writable copy)
  int number = 0;     // for ArgType::Integer
};

// The result as the function's result kind says: nothing, an int, a string or a double.
using CallResult = std::variant<std::monostate, int, std::string, double>;

// The arguments must match the prototype in number and type (the caller converts them).
CallResult call_installed(const InstalledFunction& function, std::vector<CallArgument> args);

}  // namespace runtime::detail
