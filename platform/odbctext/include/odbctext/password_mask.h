// Passwords taken out of connection texts before they are stored or logged.
#pragma once

#include <string>
#include <string_view>

namespace odbctext {

struct MaskedText {
    std::string text;         // the input with every password value emptied
    bool is_connection_text;  // it held at least one key=value pair
};

// The text with the value of every "Password" and "PWD" key (any case, blanks around ignored)
// emptied as far as any reading (braces, quotes, neither) takes it, until no reading finds a
// password value left: a brace or quote left open before a password does not hide it. A text in
// which no reading finds a password value comes back as it is.
MaskedText WithoutPasswords(std::string_view text);

// The same for a line of free text that may quote a connection text anywhere: a password key
// also starts after a blank or a quote ("Open failed: PWD=x" gives "Open failed: PWD="), and
// whatever follows it is masked as a connection text of its own.
std::string LogTextWithoutPasswords(std::string_view text);

}  // namespace odbctext
