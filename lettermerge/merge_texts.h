// Texts a merge builds from the host's values: the names of a column list and the connection
// text the template's macro receives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of a column list, in order: parts between commas, trimmed. Two commas in a row add
// no name, a blank between two commas adds an empty name, a comma at the end adds nothing.
std::vector<std::string> SplitColumnList(std::string_view text);

// The text without leading and trailing white space.
std::string TrimmedValue(std::string_view text);

// The macro's connection text: "Provider=MSDASQL.1;Persist Security Info=False;" then
// "FILEDSN=" (for a name ending in ".dsn", any case) or "Data Source=", ";User ID=", ";Password=".
// The data source keeps its case. A value holding ';' or '"', outer blanks or a leading "'"
// is written in double quotes with '"' doubled, so no value adds a keyword. Without the
// password the text ends with "Password=": that form is the one a log gets.
std::string BuildAdoConnectText(std::string_view dataSource, std::string_view user,
                                std::string_view password, bool withPassword = true);
