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

// Keys "Password" and "PWD" (any case, blanks around ignored). Readers split a text in
// different ways: ODBC reads a value in braces, the data-access objects one in double or single
// quotes, and some drivers read neither and end every value at ";". A value is emptied as far
// as any of these readings takes it, until no reading finds a password value left.
MaskedText without_passwords(std::string_view text);

}  // namespace docauto::detail
