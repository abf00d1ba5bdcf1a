#include "doc_filter.h"

#include <cctype>

namespace {

enum class Dialect { SQLite, PostgreSQL };

// Letters, digits, '_', '$' and every byte of a multi-byte character continue a name in both
// dialects.
bool IsNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

// Index just past the quoted text that starts with the quote at `at` and ends with `close`, or
// npos when it does not end. A doubled closer stands for one (unless `doubling` is off); with
// backslash escapes a backslash takes the next byte.
std::size_t QuotedEnd(std::string_view text, std::size_t at, char close, bool doubling, bool backslashEscapes) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (backslashEscapes && text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] != close) continue;
        if (doubling && i + 1 < text.size() && text[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return std::string_view::npos;
}

// A PostgreSQL dollar quote's opening tag ("$$" or "$name$") at `at`, or "" when there is none.
std::string_view DollarTag(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && IsNameChar(text[i]) && text[i] != '$' && !std::isdigit(static_cast<unsigned char>(text[i]))) {
        while (i < text.size() && IsNameChar(text[i]) && text[i] != '$') ++i;
    }
    if (i < text.size() && text[i] == '$') return text.substr(at, i + 1 - at);
    return {};
}

// Index just past the SQLite parameter ($name, @name, :name, #name, with "::" inside and an
// optional "(...)" that runs to the first ')' or blank) at `at`, `at` itself when there is none
// there, or npos when its "(...)" does not end.
std::size_t SQLiteParameterEnd(std::string_view text, std::size_t at) {
    std::size_t i = at + 1, names = 0;
    while (i < text.size()) {
        if (IsNameChar(text[i])) {
            ++names;
            ++i;
        } else if (text[i] == '(' && names > 0) {
            for (++i; i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != ')';) ++i;
            return i < text.size() && text[i] == ')' ? i + 1 : std::string_view::npos;
        } else if (text[i] == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            i += 2;
        } else {
            break;
        }
    }
    return names > 0 ? i : at;
}

// Index just past the quoted text, name or parameter that starts at `i` as the dialect reads
// it, `i` when none starts there, or npos when it does not end.
std::size_t QuotedSpanEnd(std::string_view filter, std::size_t i, Dialect dialect) {
    const char c = filter[i];
    const bool afterName = i > 0 && IsNameChar(filter[i - 1]);
    if (c == '\'') {
        // E'...' (PostgreSQL's escape string) when the E starts a word.
        const bool escapes = dialect == Dialect::PostgreSQL && i > 0 &&
                             (filter[i - 1] == 'E' || filter[i - 1] == 'e') && !(i > 1 && IsNameChar(filter[i - 2]));
        return QuotedEnd(filter, i, '\'', true, escapes);
    }
    if (c == '"') return QuotedEnd(filter, i, '"', true, false);
    if (dialect == Dialect::SQLite) {
        if (c == '`') return QuotedEnd(filter, i, '`', true, false);
        if (c == '[') return QuotedEnd(filter, i, ']', false, false);
        if ((c == '$' || c == '@' || c == ':' || c == '#') && !(c == '$' && afterName))
            return SQLiteParameterEnd(filter, i);
        return i;
    }
    if (c == '$' && !afterName) {
        const std::string_view tag = DollarTag(filter, i);
        if (tag.empty()) return i;
        const std::size_t close = filter.find(tag, i + tag.size());
        return close == std::string_view::npos ? std::string_view::npos : close + tag.size();
    }
    return i;
}

std::optional<std::string> FaultAsReadBy(std::string_view filter, Dialect dialect) {
    constexpr std::string_view kPrefix = "DocFilter is not one condition: ";
    int depth = 0;
    for (std::size_t i = 0; i < filter.size();) {
        const std::size_t end = QuotedSpanEnd(filter, i, dialect);
        if (end == std::string_view::npos) return std::string(kPrefix) + "a quoted text is not closed";
        if (end != i) {
            i = end;
            continue;
        }
        const char c = filter[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) return std::string(kPrefix) + "a bracket is closed that it did not open";
        } else if (c == ';') {
            return std::string(kPrefix) + "it holds a statement separator";
        } else if (filter.substr(i, 2) == "--" || filter.substr(i, 2) == "/*") {
            return std::string(kPrefix) + "it holds a comment marker";
        }
        ++i;
    }
    if (depth != 0) return std::string(kPrefix) + "a bracket is opened that it does not close";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DocFilterFault(std::string_view filter) {
    for (const Dialect dialect : {Dialect::SQLite, Dialect::PostgreSQL}) {
        if (std::optional<std::string> fault = FaultAsReadBy(filter, dialect)) return fault;
    }
    return std::nullopt;
}
