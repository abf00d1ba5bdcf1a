/*
 * Splits a connection text into parts from left to right, under one reading at a time. For each
 * part the next '=' and ';' decide whether it has a key. Opens decides whether the first non-blank
 * character after '=' encloses the value. An enclosed value is copied up to its closer, with
 * doubled closers read once, and the part then runs on to the next ';'. HoldsPasswordValue uses
 * the same split to look for a password key with a non-empty value span.
 */
#include "odbctext/connection_parts.h"

#include "text_case.h"

namespace odbctext {
namespace {

// Tells which first characters of a value open an enclosure under each reading. The Plain reading
// opens none.
bool Opens(char c, Reading reading) {
    switch (reading) {
        case Reading::Braces: return c == '{';
        case Reading::Quotes: return c == '"' || c == '\'';
        case Reading::Plain: return false;
    }
    return false;
}

}  // namespace

std::vector<ConnectionPart> ReadConnectionParts(std::string_view text, Reading reading) {
    std::vector<ConnectionPart> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        const std::size_t semicolon = text.find(';', at);
        // A ';' before the next '=', or no '=' at all, means the part has no key. A part of blanks
        // only is skipped. Any other such part becomes NoEquals with an empty span at its end.
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            const std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
            if (!Trimmed(text.substr(at, end - at)).empty()) {
                ConnectionPart bare;
                bare.fault = ConnectionPart::Fault::NoEquals;
                bare.value_begin = bare.value_end = end;
                parts.push_back(std::move(bare));
            }
            // When no ';' follows, end is the text's size, so at passes the end and the loop
            // stops.
            at = end + 1;
            continue;
        }
        ConnectionPart part;
        // The key may be empty, so "=x" gives the key "".
        part.key = Lower(Trimmed(text.substr(at, equals - at)));
        part.value_begin = equals + 1;
        std::size_t pos = part.value_begin;
        while (pos < text.size() && kBlanks.find(text[pos]) != std::string_view::npos) ++pos;
        if (pos < text.size() && Opens(text[pos], reading)) {
            part.enclosed = true;
            // '{' closes with '}' and a quote closes with the same quote, so a value opened by '
            // ends only at another '.
            const char close = text[pos] == '{' ? '}' : text[pos];
            bool closed = false;
            for (++pos; pos < text.size(); ++pos) {
                if (text[pos] == close) {
                    // For example, {a}}b} reads as a}b.
                    if (pos + 1 < text.size() && text[pos + 1] == close) {  // doubled: one closer
                        part.value += close;
                        ++pos;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                part.value += text[pos];
            }
            // An unclosed value leaves pos at the text's end, so it takes the rest of the text,
            // ';'s included.
            const std::size_t end = text.find(';', pos);
            part.value_end = end == std::string_view::npos ? text.size() : end;
            // Blanks between the closer and the ';' are allowed; only other text there gives
            // TextAfterClose.
            if (!closed) part.fault = ConnectionPart::Fault::Unclosed;
            else if (!Trimmed(text.substr(pos, part.value_end - pos)).empty())
                part.fault = ConnectionPart::Fault::TextAfterClose;
        } else {
            const std::size_t end = text.find(';', part.value_begin);
            part.value_end = end == std::string_view::npos ? text.size() : end;
            // Only the value is trimmed; value_end still marks the untrimmed end before ';'.
            part.value = std::string(Trimmed(text.substr(part.value_begin, part.value_end - part.value_begin)));
        }
        at = part.value_end + 1;
        parts.push_back(std::move(part));
    }
    return parts;
}

bool HoldsPasswordValue(std::string_view text, Reading reading) {
    for (const ConnectionPart& part : ReadConnectionParts(text, reading)) {
        // "PWD=" counts as no value, but "PWD= " counts because its span holds a blank. Enclosed
        // parts with Unclosed or TextAfterClose faults still count.
        if (part.fault != ConnectionPart::Fault::NoEquals && IsPasswordKey(part.key) &&
            part.value_end > part.value_begin)
            return true;
    }
    return false;
}

}  // namespace odbctext
