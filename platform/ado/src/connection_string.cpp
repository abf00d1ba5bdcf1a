#include "ado/connection_string.h"

#include <cctype>

#include "ado/error.h"

namespace ado {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

[[noreturn]] void Bad(const std::string& why) {
    throw Error(ErrorNumber::BadConnectionString, "The connection string is not valid: " + why);
}

}  // namespace

ConnectionProperties ParseConnectionString(std::string_view text) {
    ConnectionProperties properties;
    size_t at = 0;
    while (at < text.size()) {
        const size_t equals = text.find('=', at);
        const size_t semicolon = text.find(';', at);
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            const std::string_view rest = Trimmed(text.substr(at, semicolon == std::string_view::npos ? text.npos : semicolon - at));
            if (!rest.empty()) Bad("a part has no \"=\"");
            if (semicolon == std::string_view::npos) break;
            at = semicolon + 1;
            continue;
        }
        const std::string key = Lower(Trimmed(text.substr(at, equals - at)));
        size_t pos = equals + 1;
        while (pos < text.size() && kBlanks.find(text[pos]) != std::string_view::npos) ++pos;
        std::string value;
        if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
            const char quote = text[pos++];
            bool closed = false;
            while (pos < text.size()) {
                if (text[pos] == quote) {
                    if (pos + 1 < text.size() && text[pos + 1] == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                value += text[pos++];
            }
            if (!closed) Bad("a quoted value of \"" + key + "\" is not closed");
            while (pos < text.size() && kBlanks.find(text[pos]) != std::string_view::npos) ++pos;
            if (pos < text.size() && text[pos] != ';') Bad("text follows the quoted value of \"" + key + "\"");
        } else {
            const size_t end = text.find(';', pos);
            value = std::string(Trimmed(text.substr(pos, end == std::string_view::npos ? text.npos : end - pos)));
            pos = end == std::string_view::npos ? text.size() : end;
        }
        at = pos < text.size() ? pos + 1 : pos;

        if (key == "provider") properties.provider = value;
        else if (key == "data source" || key == "dsn") properties.data_source = value;
        else if (key == "filedsn") properties.file_dsn = value;
        else if (key == "user id" || key == "uid") properties.user_id = value;
        else if (key == "password" || key == "pwd") properties.password = value;
    }
    return properties;
}

}  // namespace ado
