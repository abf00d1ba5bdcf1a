/*
 * Helpers that read the words of a command and report any mismatch by throwing
 * std::invalid_argument through fault.
 */
#include "script_words.h"

#include <cctype>
#include <stdexcept>

#include "automation/literal.h"

namespace corvhost {

void fault(const std::string& what) { throw std::invalid_argument(what); }

void expect_words(const Command& c, std::size_t least, std::size_t most, std::string_view usage) {
    if (c.words.size() < least || c.words.size() > most) fault("usage: " + std::string(usage));
}

// Only a literal that reads as I4 counts, so 1.5 or a quoted text, like a word that fails to read
// at all, ends in fault.
int number_of(const std::string& word) {
    try {
        const automation::Variant value = automation::parse_literal(word);
        if (value.type() == automation::VarType::I4) return value.i4_value();
    } catch (const std::invalid_argument&) {
    }
    fault("not a number: " + word);
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string path_word(const std::string& word) {
    return word.front() == '"' ? automation::parse_literal(word).to_string() : word;
}

}  // namespace corvhost
