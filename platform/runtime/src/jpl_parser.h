// Parses procedure files and call texts into the syntax tree.
//
//   proc greet(name)            # a procedure with its parameters
//     vars text = "Hello, " & name
//     if name == ""
//       return 0
//     end
//     print text
//     return 1
//   end
#pragma once

#include <string>

#include "jpl_ast.h"

namespace runtime::jpl {

// Adds the file's procedures to *program; false with "FILE line N: reason" in *error, leaving
// *program unchanged. A procedure defined twice is an error.
bool parse_procedures(const std::string& file, const std::string& source, Program* program, std::string* error);

// A call text as sm_jplcall takes it: "name" or "name(arg, ...)" whose arguments are expressions.
ExprPtr parse_call_text(const std::string& text, std::string* error);

}  // namespace runtime::jpl
