// The keywords of a connection string that the data-access layer reads: "Provider=",
// "Data Source=", "FILEDSN=", "User ID=" and "Password=" (keys in any case; others are kept
// but unused). A value may stand in double quotes with '"' doubled inside, so that it can
// hold ';'. Parsing never echoes a password back in an error.
#pragma once

#include <string>
#include <string_view>

namespace ado {

struct ConnectionProperties {
    std::string provider;
    std::string data_source;  // a data source name of the driver manager
    std::string file_dsn;     // a file data source (a path)
    std::string user_id;
    std::string password;
};

// Throws Error(BadConnectionString) for an unterminated quote or a part without "=".
ConnectionProperties ParseConnectionString(std::string_view text);

}  // namespace ado
