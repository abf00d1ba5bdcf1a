#include "connection_text.h"

#include "zip_package.h"

namespace docauto::detail {

namespace {

std::string trimmed_lower(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return "";
    std::size_t b = s.find_last_not_of(" \t");
    return lower_ascii(std::string(s.substr(a, b - a + 1)));
}

// The end of the value starting at `i` (the index of its ";" or the text's end).
std::size_t value_end(std::string_view text, std::size_t i) {
    std::size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j < text.size() && (text[j] == '{' || text[j] == '"' || text[j] == '\'')) {
        char close = text[j] == '{' ? '}' : text[j];
        for (std::size_t k = j + 1; k < text.size(); ++k) {
            if (text[k] != close) continue;
            if (k + 1 < text.size() && text[k + 1] == close) {  // doubled: an escaped closer
                ++k;
                continue;
            }
            std::size_t semicolon = text.find(';', k + 1);
            return semicolon == std::string_view::npos ? text.size() : semicolon;
        }
        return text.size();  // unterminated: the rest is the value
    }
    std::size_t semicolon = text.find(';', i);
    return semicolon == std::string_view::npos ? text.size() : semicolon;
}

}  // namespace

MaskedText without_passwords(std::string_view text) {
    MaskedText out{{}, false};
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t equals = text.find('=', i), semicolon = text.find(';', i);
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
            out.text.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        out.is_connection_text = true;
        std::string key = trimmed_lower(text.substr(i, equals - i));
        std::size_t end = value_end(text, equals + 1);
        out.text.append(text.substr(i, equals + 1 - i));
        if (key != "password" && key != "pwd") out.text.append(text.substr(equals + 1, end - equals - 1));
        if (end < text.size()) out.text += ';';
        i = end + 1;
    }
    return out;
}

}  // namespace docauto::detail
