// ODBC connection texts that the driver manager reads, built from a host's values so that no
// value adds a keyword.
#pragma once

#include <string>
#include <string_view>

namespace odbctext {

// The value as an ODBC text carries it: in braces with '}' doubled when it holds '{', '}', '='
// or an outer blank, else as it is. A value holding ';' cannot be carried safely (a driver that
// reads no braces, such as the SQLite one, would split it): callers refuse it first.
bool NeedsBraces(std::string_view value);
std::string BracedValue(std::string_view value);

// Whether the value can stand plain where a driver reads no braces (the PostgreSQL driver's data
// source and user names): no ';', '{', '}' or '=' and no outer blank.
bool IsPlainValue(std::string_view value);

struct ConnectText {
    std::string text;   // empty when refused
    std::string error;  // why it was refused; never holds the password
    bool ok() const { return error.empty(); }
};

// A control's connection text: "FILEDSN=" when the data source name, lower-cased, ends in
// ".dsn", else "DSN=" and the lower-cased name; then ";APP=" with the application name and ";";
// then "UID=" user ";" and "PWD=" password ";", each only when not empty. A value holding ';' is
// refused, a password that needs them is written in braces, and a user name or data source name
// holding '{', '}' or '=' (or a user name with an outer blank) is refused.
ConnectText BuildConnectText(std::string_view dataSource, std::string_view user, std::string_view password,
                             std::string_view appName);

// Whether the data source names a file DSN (its lower-cased name ends in ".dsn").
bool IsFileDataSource(std::string_view dataSource);

}  // namespace odbctext
