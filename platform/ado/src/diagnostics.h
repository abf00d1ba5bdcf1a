// The driver's own words after a failed call.
#pragma once

#include <sql.h>

#include <string>

#include "ado/error.h"

namespace ado::detail {

// The messages of the handle's diagnostic records, joined by blanks ("" when none).
std::string DiagnosticText(SQLSMALLINT handle_type, SQLHANDLE handle);

// Error(ProviderError) with the handle's diagnostics, or `fallback` when it has none.
[[noreturn]] void ThrowProviderError(SQLSMALLINT handle_type, SQLHANDLE handle, const std::string& fallback);

}  // namespace ado::detail
