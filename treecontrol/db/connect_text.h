// The ODBC connection text of a control: "FILEDSN=" when the data source name, lower-cased,
// ends in ".dsn", else "DSN=" and the lower-cased name; then ";APP=" with the control's name and
// ";"; then "UID=" user ";" and "PWD=" password ";", each only when not empty.
//
// Host values never add keywords: a value holding ';' is refused (a driver that does not read
// braces, such as the SQLite one, would split it), a password holding '{', '}', '=' or outer
// blanks is written in ODBC braces with '}' doubled, and a user name or data source name holding
// '{', '}' or '=' is refused (the PostgreSQL driver reads no braces there).
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kTreeControlAppName = "NIVOR TreeView Control";
inline constexpr std::string_view kLetterControlAppName = "Corvane";

struct ConnectText {
    std::string text;   // empty when refused
    std::string error;  // why it was refused; never holds the password
    bool ok() const { return error.empty(); }
};

ConnectText BuildConnectText(std::string_view dataSource, std::string_view user,
                             std::string_view password, std::string_view appName);

// Whether the data source names a file DSN (its lower-cased name ends in ".dsn").
bool IsFileDataSource(std::string_view dataSource);
