/*
 * Checks and cleans dial numbers and station text: one function finds the first character a dial
 * number may not hold, one keeps only what is dialled, and two test or strip text to printable
 * ASCII.
 */
#include "fax/engine/dial_text.h"

#include <cctype>

namespace fax {

std::optional<std::size_t> bad_dial_character(std::string_view number) {
    // An empty number is refused at position 0, the same answer as a bad first character.
    if (number.empty()) return 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(number[i]);
        if (std::isdigit(c)) continue;
        // toupper lets lower-case w, p and t pass too.
        switch (std::toupper(c)) {
        case ' ': case '+': case '*': case '#': case ',': case 'W': case 'P': case 'T':
        case '-': case '(': case ')':
            continue;
        default:
            return i;
        }
    }
    return std::nullopt;
}

std::string dialled_digits(std::string_view number) {
    std::string digits;
    // "+1 (555) 12-34" gives "+15551234"; separators, pauses and W, P, T are dropped.
    for (char c : number)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#' || c == '+')
            digits += c;
    return digits;
}

bool is_printable_line(std::string_view text) {
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e) return false;
    }
    return true;
}

std::string plain_station_text(std::string_view text) {
    std::string plain;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u <= 0x7e) plain += c;
    }
    // Only blanks at the ends are trimmed; text with no printable non-blank character gives "".
    const auto first = plain.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return plain.substr(first, plain.find_last_not_of(' ') - first + 1);
}

} // namespace fax
