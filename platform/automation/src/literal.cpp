/*
 * Reads and writes the one-word literals of a line-based text form: empty, null, true, false,
 * quoted strings, #...# dates and numbers. split_words cuts a line into words and keeps quoted
 * runs and #...# dates whole even when they hold blanks. parse_literal turns one word into a
 * Variant and format_literal does the reverse. The writers choose forms that the readers map back
 * to the same type and value.
 */
#include "automation/literal.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "automation/dispatch.h"
#include "automation/ole_date.h"

namespace automation {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void not_a_value(std::string_view token) {
    throw std::invalid_argument("not a value: " + std::string(token));
}

std::string unquote(std::string_view token, Escapes escapes) {
    if (token.size() < 2 || token.back() != '"') not_a_value(token);
    std::string text;
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        char c = token[i];
        // The test i + 2 < size keeps the closing quote from counting as escaped: "a\" reads as a
        // followed by a backslash.
        if (c == '\\' && i + 2 < token.size()) {
            const char next = token[i + 1];
            char decoded = 0;
            if (next == '"' || next == '\\') decoded = next;
            else if (escapes == Escapes::Full && next == 'n') decoded = '\n';
            else if (escapes == Escapes::Full && next == 'r') decoded = '\r';
            else if (escapes == Escapes::Full && next == 't') decoded = '\t';
            if (decoded) {
                text += decoded;
                ++i;
                continue;
            }
        } else if (c == '"') {
            not_a_value(token);  // a quote inside that is not escaped
        }
        text += c;
    }
    return text;
}

// #45358.57291666744#: a DATE written as its value, for the moments the parts to the second
// cannot hold exactly.
std::optional<Date> parse_raw_date(const std::string& inner) {
    double value = 0;
    const char* end = inner.data() + inner.size();
    const auto [stop, ec] = std::from_chars(inner.data(), end, value);
    if (inner.empty() || ec != std::errc() || stop != end || !representable(value))
        return std::nullopt;
    return Date{value};
}

Date parse_date_literal(std::string_view token) {
    const std::string inner(token.substr(1, token.size() - 2));
    const char* text = inner.c_str();
    DateParts p;
    int used = 0;
    // %4d reads at most four digits, so a raw value such as 45358.5 fails at the first '-' and is
    // tried by parse_raw_date; %n records how far the match reached.
    if (std::sscanf(text, "%4d-%2d-%2d%n", &p.year, &p.month, &p.day, &used) != 3) {
        if (const auto raw = parse_raw_date(inner)) return *raw;
        not_a_value(token);
    }
    size_t at = static_cast<size_t>(used);
    if (at < inner.size()) {
        // The leading space skips blanks between day and hour; once a time is present it needs
        // hours and minutes, and it has seconds only after another colon.
        if (std::sscanf(text + at, " %2d:%2d%n", &p.hour, &p.minute, &used) != 2)
            not_a_value(token);
        at += static_cast<size_t>(used);
        if (at < inner.size()) {
            if (std::sscanf(text + at, ":%2d%n", &p.second, &used) != 1) not_a_value(token);
            at += static_cast<size_t>(used);
        }
    }
    // Leftover text rejects the literal, and make_date rejects parts such as month 13 or hour 24.
    const auto date = at == inner.size() ? make_date(p) : std::nullopt;
    if (!date) not_a_value(token);
    return *date;
}

Variant parse_number(std::string_view token) {
    std::string_view s = token;
    // from_chars accepts no '+', so it is stripped here; a '-' is left for from_chars.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // Hexadecimal is 32 bits, as colours are written: 0x80000005 is the I4 -2147483643.
        uint32_t bits = 0;
        const auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), bits, 16);
        if (ec != std::errc() || end != s.data() + s.size()) not_a_value(token);
        return Variant(static_cast<int32_t>(bits));
    }
    // Without '.', 'e' or 'E' the token is tried as an integer first: 42 becomes an I4, while
    // 3000000000 does not fit in 32 bits and is read below as an R8. "inf" and "nan" also reach
    // the double reader this way.
    const bool real = s.find_first_of(".eE") != std::string_view::npos;
    if (!real) {
        long long integer = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), integer);
        if (ec == std::errc() && end == s.data() + s.size() &&
            integer >= std::numeric_limits<int32_t>::min() &&
            integer <= std::numeric_limits<int32_t>::max())
            return Variant(static_cast<int32_t>(integer));
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) not_a_value(token);
    return Variant(value);
}

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string format_double(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Infinity and NaN are read only after a sign ("inf" is no number to parse_literal).
    if (!text.empty() && (text[0] == 'i' || text[0] == 'n')) return "+" + text;
    // A whole value such as 1 prints as "1" and would read back as an I4, so ".0" is added; the
    // 'n' in the set leaves "-inf" and "-nan" as they are.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string format_date_literal(Date date) {
    const DateParts p = split_date(date);
    // The parts to the second when they give back this very value, else the value itself, so
    // that every date read back is the date written.
    const std::optional<Date> same = make_date(p);
    if (!same || same->value != date.value) {
        char raw[64];
        const auto [end, ec] = std::to_chars(raw, raw + sizeof raw, date.value);
        return "#" + std::string(raw, ec == std::errc() ? end : raw) + "#";
    }
    char buffer[64];
    // Midnight omits the time, which the reader accepts because the time part is optional.
    if (p.hour == 0 && p.minute == 0 && p.second == 0)
        std::snprintf(buffer, sizeof buffer, "#%04d-%02d-%02d#", p.year, p.month, p.day);
    else
        std::snprintf(buffer, sizeof buffer, "#%04d-%02d-%02d %02d:%02d:%02d#", p.year, p.month,
                      p.day, p.hour, p.minute, p.second);
    return buffer;
}

}  // namespace

Variant parse_literal(std::string_view token, Escapes escapes) {
    if (token.empty()) not_a_value(token);
    if (token == "empty") return Variant();
    if (token == "null") return Variant(Null{});
    if (token == "true") return Variant(true);
    if (token == "false") return Variant(false);
    if (token.front() == '"') return Variant(unquote(token, escapes));
    // The marks need at least one character between them, so "##" is rejected.
    if (token.front() == '#' && token.size() > 2 && token.back() == '#')
        return Variant(parse_date_literal(token));
    const char first = token.front();
    // An infinite or NaN R8 reads with or without its sign ("inf", "+inf", "-nan").
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.' ||
        token == "inf" || token == "nan")
        return parse_number(token);
    not_a_value(token);
}

std::string format_literal(const Variant& value) {
    // References are followed, so a by-ref value is written as the value it points to; types with
    // no case here give "?".
    const Variant& v = value.deref();
    switch (v.type()) {
    case VarType::Empty: return "empty";
    case VarType::Null: return "null";
    case VarType::Bool: return v.bool_value() ? "true" : "false";
    case VarType::I2: return std::to_string(v.i2_value());
    case VarType::I4: return std::to_string(v.i4_value());
    case VarType::R8: return format_double(v.r8_value());
    case VarType::Date: return format_date_literal(v.date_value());
    case VarType::String: return quote(v.string_value());
    case VarType::Dispatch:
        if (!v.dispatch_value()) return "nothing";
        return "object(" + v.dispatch_value()->type_info().name() + ")";
    default: return "?";
    }
}

std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        while (i < line.size() && !blank(line[i])) {
            // Inside quotes a backslash protects only a following quote or backslash, which are
            // the two escapes unquote decodes in every mode; a quote that is never closed throws.
            if (line[i] == '"') {
                // A quoted part runs to the next quote that is not escaped.
                word += line[i++];
                bool closed = false;
                while (i < line.size()) {
                    const char c = line[i++];
                    word += c;
                    if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                        word += line[i++];
                    } else if (c == '"') {
                        closed = true;
                        break;
                    }
                }
                if (!closed) throw std::invalid_argument("unterminated quote: " + word);
            } else if (line[i] == '#' && word.empty()) {
                const size_t end = line.find('#', i + 1);
                if (end == std::string_view::npos) {
                    word += line[i++];
                    continue;
                }
                word += line.substr(i, end - i + 1);
                i = end + 1;
            } else {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace automation
