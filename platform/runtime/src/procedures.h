// Running the application's procedures on behalf of the module and the screen loop.
#pragma once

#include <string>
#include <vector>

#include "jpl_value.h"

namespace runtime::detail {

// Runs "name" or "name(args)" as sm_jplcall does: traced as "jplcall: T", errors shown as error
// messages. The procedure's result as an integer, or -1 when the call failed.
int run_call_text(const std::string& text);

// Calls a procedure (or installed function) by name with the given arguments, passing only as
// many as a procedure declares. False after showing the error when it fails.
bool call_by_name(const std::string& name, const std::vector<jpl::Value>& args);

bool procedure_exists(const std::string& name);

// Ends the application: every running procedure stops and the screen loop ends.
void request_exit(int code);

}  // namespace runtime::detail
