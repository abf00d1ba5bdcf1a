// The parts of a connection text ("key=value;key=value"), as one kind of reader splits it. Every
// ';' outside a value's braces or quotes ends a part; a key is the text before the part's first
// '=', trimmed of blanks and line ends and lower-cased. Readers differ in how a value may be
// enclosed so that it can hold ';': ODBC reads braces ('}' doubled inside), the data-access
// objects double or single quotes (the quote doubled inside), and some drivers neither.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace odbctext {

enum class Reading { Braces, Quotes, Plain };

struct ConnectionPart {
    enum class Fault { None, NoEquals, Unclosed, TextAfterClose };

    Fault fault = Fault::None;  // NoEquals: a part of more than blanks without '='
    bool enclosed = false;      // the value opens with a brace or quote of the reading
    std::string key;            // trimmed, lower case
    // The value as it stands in the text: from after '=' to the ';' that ends the part (or the
    // text's end), text after a closing brace or quote included.
    std::size_t value_begin = 0;
    std::size_t value_end = 0;
    // The value as the reader takes it: an enclosed one without its braces or quotes and with
    // doubled closers read once; a plain one trimmed of outer blanks.
    std::string value;
};

// The parts in order; parts of blanks only are left out. A brace or quote opens a value only as
// the first character after '=' and blanks.
std::vector<ConnectionPart> ReadConnectionParts(std::string_view text, Reading reading);

// Whether the reading finds a "password" or "pwd" key with a value (of blanks too) in the text.
bool HoldsPasswordValue(std::string_view text, Reading reading);

}  // namespace odbctext
