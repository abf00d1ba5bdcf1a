#include "doc_filter.h"

#include <cctype>

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Index just past the quoted text that starts with the quote at `at`, or npos when it does not
// end. A doubled quote stands for one; with backslash escapes a backslash takes the next byte.
std::size_t QuotedEnd(std::string_view text, std::size_t at, bool backslashEscapes) {
    const char quote = text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (backslashEscapes && text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] != quote) continue;
        if (i + 1 < text.size() && text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return std::string_view::npos;
}

// A dollar quote's opening tag ("$$" or "$name$") at `at`, or "" when there is none.
std::string_view DollarTag(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
        while (i < text.size() && IsWordChar(text[i])) ++i;
    }
    if (i < text.size() && text[i] == '$') return text.substr(at, i + 1 - at);
    return {};
}

}  // namespace

std::optional<std::string> DocFilterFault(std::string_view filter) {
    constexpr std::string_view kPrefix = "DocFilter is not one condition: ";
    int depth = 0;
    for (std::size_t i = 0; i < filter.size();) {
        const char c = filter[i];
        const bool afterWord = i > 0 && IsWordChar(filter[i - 1]);
        std::size_t end = std::string_view::npos;
        bool quoted = true;
        if (c == '\'') {
            // E'...' (PostgreSQL's escape string) when the E stands alone before the quote.
            const bool escapes = i > 0 && (filter[i - 1] == 'E' || filter[i - 1] == 'e') &&
                                 !(i > 1 && IsWordChar(filter[i - 2]));
            end = QuotedEnd(filter, i, escapes);
        } else if (c == '"') {
            end = QuotedEnd(filter, i, false);
        } else if (c == '$' && !afterWord && !DollarTag(filter, i).empty()) {
            const std::string_view tag = DollarTag(filter, i);
            const std::size_t close = filter.find(tag, i + tag.size());
            if (close != std::string_view::npos) end = close + tag.size();
        } else {
            quoted = false;
        }
        if (quoted) {
            if (end == std::string_view::npos) return std::string(kPrefix) + "a quoted text is not closed";
            i = end;
            continue;
        }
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
