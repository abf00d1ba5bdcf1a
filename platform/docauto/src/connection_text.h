// Connection texts ("Provider=...;User ID=...;Password=...", "DSN=...;PWD={...};") seen only
// to keep their passwords out of what the layer stores.
#pragma once

#include <string>
#include <string_view>

namespace docauto::detail {

struct MaskedText {
    std::string text;            // the input with every password value emptied
    bool is_connection_text;     // it held at least one key=value pair
};

// Keys "Password" and "PWD" (any case, blanks around ignored); values in braces or quotes may
// hold ";".
MaskedText without_passwords(std::string_view text);

}  // namespace docauto::detail
