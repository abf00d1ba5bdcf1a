// How the readers of a connection text split it into keys and values, written down here once
// so that the fuzz targets can check a text under each reading: ODBC's (a value in braces, '}'
// doubled inside, may hold ';'), and the plain one of drivers that read no braces (every ';'
// ends a value). Keys compare trimmed of blanks and line ends, in any case.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

struct ConnectionPair {
    std::string key;    // trimmed, lower case
    std::string value;  // as the reader takes it: braces removed, "}}" read as "}"
};

enum class ConnectionReading { Odbc, Plain };

inline std::string lower_trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    std::string key(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The pairs of the text; `well_formed` is false when a part has no '=' or a brace is not closed.
inline std::vector<ConnectionPair> read_connection_text(std::string_view text, ConnectionReading reading,
                                                        bool* well_formed = nullptr) {
    std::vector<ConnectionPair> pairs;
    bool ok = true;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at), semicolon = text.find(';', at);
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            if (!lower_trimmed(text.substr(at, semicolon - at)).empty()) ok = false;
            if (semicolon == std::string_view::npos) break;
            at = semicolon + 1;
            continue;
        }
        ConnectionPair pair{lower_trimmed(text.substr(at, equals - at)), {}};
        std::size_t i = equals + 1;
        if (reading == ConnectionReading::Odbc && i < text.size() && text[i] == '{') {
            bool closed = false;
            for (++i; i < text.size(); ++i) {
                if (text[i] == '}') {
                    if (i + 1 < text.size() && text[i + 1] == '}') {
                        pair.value += '}';
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                pair.value += text[i];
            }
            if (!closed) ok = false;
            const std::size_t end = text.find(';', i);
            if (!lower_trimmed(text.substr(i, end - i)).empty()) ok = false;  // text after the brace
            at = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            const std::size_t end = text.find(';', i);
            pair.value = std::string(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            at = end == std::string_view::npos ? text.size() : end + 1;
        }
        pairs.push_back(std::move(pair));
    }
    if (well_formed) *well_formed = ok;
    return pairs;
}

// Whether the reading finds a "password" or "pwd" key with a value (blanks too) left in it.
inline bool holds_password_value(std::string_view text, ConnectionReading reading) {
    for (const ConnectionPair& pair : read_connection_text(text, reading))
        if ((pair.key == "password" || pair.key == "pwd") && !pair.value.empty()) return true;
    return false;
}

// The input's fields, split at byte 0x1F.
inline std::vector<std::string> fields_of(const uint8_t* data, size_t size, std::size_t count) {
    std::vector<std::string> fields;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t end = rest.find('\x1f');
        fields.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return fields;
}

}  // namespace fuzzing
