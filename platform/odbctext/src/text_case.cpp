/*
 * Provides the blank trimming, ASCII lower-casing and password-key test shared by the
 * connection-text readers and writers.
 */
#include "text_case.h"

#include <cctype>

namespace odbctext {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // Once a first non-blank exists, the search for the last one cannot fail.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// This expects a key that is already lower-cased; a raw "PWD" does not match.
bool IsPasswordKey(std::string_view lowerKey) { return lowerKey == "password" || lowerKey == "pwd"; }

}  // namespace odbctext
