// The connection string of the data-access objects, read by the connection (the keywords and
// quoting are those of odbctext/ado_connect_text.h). Parsing never echoes a password back in an
// error.
#pragma once

#include <string_view>

#include "odbctext/ado_connect_text.h"

namespace ado {

using ConnectionProperties = odbctext::ConnectionProperties;

// Throws Error(BadConnectionString) for an unterminated quote or a part without "=".
ConnectionProperties ParseConnectionString(std::string_view text);

}  // namespace ado
