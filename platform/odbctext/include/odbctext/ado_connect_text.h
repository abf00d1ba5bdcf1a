// Connection strings of the data-access objects: "key=value" parts between ';', a value in double
// (or single) quotes with the quote doubled inside, so that it can hold ';'.
#pragma once

#include <string>
#include <string_view>

namespace odbctext {

// The value as such a string carries it: in double quotes with '"' doubled when it holds ';' or
// '"', an outer blank or a leading "'" (which would open a quoted value too, one that a later
// value could close), else as it is.
std::string QuotedValue(std::string_view value);

// The letter merge's connection string: "Provider=MSDASQL.1;Persist Security Info=False;" then
// "FILEDSN=" (for a name ending in ".dsn", any case) or "Data Source=", ";User ID=",
// ";Password=". The data source keeps its case. Without the password the text ends with
// "Password=": that form is the one a log gets.
std::string BuildAdoConnectText(std::string_view dataSource, std::string_view user, std::string_view password,
                                bool withPassword = true);

struct ConnectionProperties {
    std::string provider;
    std::string data_source;  // a data source name of the driver manager
    std::string file_dsn;     // a file data source (a path)
    std::string user_id;
    std::string password;
};

struct ReadProperties {
    ConnectionProperties properties;
    std::string error;  // why the text is not valid; never holds a password
    bool ok() const { return error.empty(); }
};

// The keywords read: "Provider=", "Data Source=" (or "DSN="), "FILEDSN=", "User ID=" (or "UID=")
// and "Password=" (or "PWD="), keys in any case; others are accepted and unused. A quoted value
// that is not closed or is followed by text, or a part without '=', makes the text not valid.
ReadProperties ReadConnectionProperties(std::string_view text);

}  // namespace odbctext
