// The host's document filter must be one SQL condition, so that it narrows the document query
// and nothing else: outside its string literals and quoted names its brackets pair, and it holds
// no statement separator and no comment marker. A filter that breaks this could close the
// bracket around it and undo the folder, security and archive conditions, or add a statement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why the filter is not one condition, or none when it is. The filter must be one condition as
// SQLite reads it and as PostgreSQL reads it, since a text that one of them quotes the other
// may not: SQLite reads '...' with '' inside, "..." and `...` names with the quote doubled,
// [...] names, and parameters such as $name or $name(...); PostgreSQL reads '...' with ''
// inside, E'...' with backslash escapes as well, $tag$...$tag$, and "..." names with "" inside.
std::optional<std::string> DocFilterFault(std::string_view filter);
