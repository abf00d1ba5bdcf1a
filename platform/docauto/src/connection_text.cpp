#include "connection_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "zip_package.h"

namespace docauto::detail {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

enum class Reading { Braces, Quotes, Plain };

std::string trimmed_lower(std::string_view s) {
    std::size_t a = s.find_first_not_of(kBlanks);
    if (a == std::string_view::npos) return "";
    std::size_t b = s.find_last_not_of(kBlanks);
    return lower_ascii(std::string(s.substr(a, b - a + 1)));
}

// The end of the value starting at `i` (the index of its ";" or the text's end): braces with
// "}}" inside, or quotes with the quote doubled inside, when the reading has them.
std::size_t value_end(std::string_view text, std::size_t i, Reading reading) {
    std::size_t j = i;
    while (j < text.size() && kBlanks.find(text[j]) != std::string_view::npos) ++j;
    const bool opens = j < text.size() && (reading == Reading::Braces   ? text[j] == '{'
                                           : reading == Reading::Quotes ? text[j] == '"' || text[j] == '\''
                                                                        : false);
    if (opens) {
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

using Span = std::pair<std::size_t, std::size_t>;  // [begin, end) of a value

// The non-empty password values of the text as one reading splits it.
void password_values(std::string_view text, Reading reading, std::vector<Span>& spans) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t equals = text.find('=', i), semicolon = text.find(';', i);
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            if (semicolon == std::string_view::npos) break;
            i = semicolon + 1;
            continue;
        }
        const std::string key = trimmed_lower(text.substr(i, equals - i));
        const std::size_t end = value_end(text, equals + 1, reading);
        if ((key == "password" || key == "pwd") && end > equals + 1) spans.emplace_back(equals + 1, end);
        i = end + 1;
    }
}

}  // namespace

MaskedText without_passwords(std::string_view text) {
    MaskedText out{std::string(text), text.find('=') != std::string_view::npos};
    // Each round takes out every value that some reading sees as a password, whole as the
    // reading that sees it longest takes it; what is left may read differently, so again.
    for (;;) {
        std::vector<Span> spans;
        for (Reading reading : {Reading::Braces, Reading::Quotes, Reading::Plain})
            password_values(out.text, reading, spans);
        if (spans.empty()) return out;
        std::sort(spans.begin(), spans.end());
        std::string kept;
        std::size_t at = 0;
        for (const Span& span : spans) {
            if (span.first > at) kept.append(out.text, at, span.first - at);
            at = std::max(at, span.second);
        }
        kept.append(out.text, at, std::string::npos);
        out.text = std::move(kept);
    }
}

}  // namespace docauto::detail
