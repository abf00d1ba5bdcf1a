// Document variables (w:docVars in the settings part): where a template declares its macros and
// where a macro call leaves its arguments.
#pragma once

#include <optional>
#include <string>

#include "word_package.h"

namespace docauto::detail {

std::optional<std::string> read_variable(WordPackage& package, const std::string& name);
// Sets or adds the variable; the value is cleaned to text XML can hold.
void write_variable(WordPackage& package, const std::string& name, const std::string& value);
// Removes every variable whose name starts with `prefix` (compared without regard to case).
void remove_variables(WordPackage& package, const std::string& prefix);

}  // namespace docauto::detail
