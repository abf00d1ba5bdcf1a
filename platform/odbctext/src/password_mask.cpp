#include "odbctext/password_mask.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "odbctext/connection_parts.h"
#include "text_case.h"

namespace odbctext {
namespace {

using Span = std::pair<std::size_t, std::size_t>;  // [begin, end) of a value

// Whether a password key ("pwd" or "password", any case, blanks around it) and its '=' start the
// text at `at`, as a reader would take the first key of a text that starts there.
bool StartsWithPasswordKey(std::string_view text, std::size_t at) {
    const auto skip_blanks = [&](std::size_t i) {
        while (i < text.size() && kBlanks.find(text[i]) != std::string_view::npos) ++i;
        return i;
    };
    const std::size_t start = skip_blanks(at);
    for (std::string_view key : {std::string_view("pwd"), std::string_view("password")}) {
        if (text.size() - start < key.size() || Lower(text.substr(start, key.size())) != key) continue;
        const std::size_t after = skip_blanks(start + key.size());
        if (after < text.size() && text[after] == '=') return true;
    }
    return false;
}

}  // namespace

MaskedText WithoutPasswords(std::string_view text) {
    MaskedText out{std::string(text), text.find('=') != std::string_view::npos};
    // Each round takes out every value that some reading sees as a password, whole as the
    // reading that sees it longest takes it; what is left may read differently, so again.
    for (;;) {
        std::vector<Span> spans;
        for (Reading reading : {Reading::Braces, Reading::Quotes, Reading::Plain}) {
            for (const ConnectionPart& part : ReadConnectionParts(out.text, reading)) {
                if (part.fault != ConnectionPart::Fault::NoEquals && IsPasswordKey(part.key) &&
                    part.value_end > part.value_begin)
                    spans.emplace_back(part.value_begin, part.value_end);
            }
        }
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

std::string LogTextWithoutPasswords(std::string_view text) {
    std::string line(text);
    // A key inside free text follows a blank or a quote rather than a ';': what follows it is
    // masked as a connection text of its own, the part before it kept. Masking only takes
    // characters out, and what is left may read differently, so until nothing changes.
    for (;;) {
        std::string masked = WithoutPasswords(line).text;
        for (std::size_t at = 1; at < masked.size(); ++at) {
            const char before = masked[at - 1];
            if (before != ' ' && before != '\t' && before != '"' && before != '\'') continue;
            if (!StartsWithPasswordKey(masked, at)) continue;
            masked = masked.substr(0, at) + WithoutPasswords(std::string_view(masked).substr(at)).text;
        }
        if (masked == line) return line;
        line = std::move(masked);
    }
}

}  // namespace odbctext
