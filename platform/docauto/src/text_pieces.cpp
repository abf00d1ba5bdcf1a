/*
 * Turns caller text into pieces that can go into XML. clean_utf8 checks the UTF-8 and removes or
 * replaces what XML 1.0 cannot hold. split_pieces works on that cleaned text: it groups runs of
 * ordinary characters into Text pieces and makes tabs, line ends, form feeds and, optionally,
 * caret codes into pieces of their own. model_text maps the pieces back to one string, with a
 * control character for each break.
 */
#include "text_pieces.h"

#include <cstdint>

namespace docauto::detail {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at `i` and its code point, or 0 when it is not valid.
std::size_t decode(std::string_view s, std::size_t i, uint32_t& code) {
    // Bytes below 0x80 are ASCII and decode alone; lead bytes 0x80 to 0xBF and 0xF8 and above
    // match no branch and are rejected.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        code = c;
        return 1;
    }
    std::size_t length;
    uint32_t min;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        code = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        code = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        code = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off at the end of the text is invalid.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 decoding to 0, which is below min 0x80. It also
    // rejects values past U+10FFFF and UTF-16 surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string clean_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        uint32_t code;
        std::size_t length = decode(s, i, code);
        // Only one byte is skipped per failure. E2 82 41 gives two replacement characters (for E2,
        // then the stray 82) followed by "A".
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        bool allowed_control = code == '\t' || code == '\n' || code == '\r' || code == '\v' ||
                               code == '\f';
        // This branch is empty on purpose, so these codes are dropped. DEL and the C1 range are
        // kept.
        if (code < 0x20 && !allowed_control) {
            // no XML 1.0 form exists for these
        } else if (code == 0xFFFE || code == 0xFFFF) {
            out += kReplacement;
        } else {
            out.append(s.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::vector<Piece> split_pieces(std::string_view raw, bool special_codes) {
    std::string text = clean_utf8(raw);
    std::vector<Piece> pieces;
    // Extends the last Text piece, so consecutive characters share one piece.
    auto add_char = [&](char c) {
        if (pieces.empty() || pieces.back().kind != Piece::Text) pieces.push_back({Piece::Text, {}});
        pieces.back().text += c;
    };
    auto add = [&](Piece::Kind kind) { pieces.push_back({kind, {}}); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A caret as the last character stays literal. With an unknown code, as in "^x", the caret
        // falls through as text and x is read on the next pass.
        if (special_codes && c == '^' && i + 1 < text.size()) {
            char code = text[i + 1];
            bool known = true;
            switch (code) {
                case 'p': add(Piece::ParagraphMark); break;
                case 'l': add(Piece::LineBreak); break;
                case 't': add(Piece::Tab); break;
                case 'm': add(Piece::PageBreak); break;
                case '^': add_char('^'); break;
                default: known = false;
            }
            if (known) {
                ++i;
                continue;
            }
        }
        switch (c) {
            case '\t': add(Piece::Tab); break;
            case '\r':
                // "\r\n" counts as one line break, and a lone "\r" as one too.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                add(Piece::LineBreak);
                break;
            case '\n':
            case '\v': add(Piece::LineBreak); break;
            case '\f': add(Piece::PageBreak); break;
            default: add_char(c);
        }
    }
    return pieces;
}

// Not an exact inverse. "\n", "\r\n" and "\v" all come back as "\v", and a text "^" from "^^"
// comes back as a single caret.
std::string model_text(const std::vector<Piece>& pieces) {
    std::string out;
    for (const Piece& p : pieces) {
        switch (p.kind) {
            case Piece::Text: out += p.text; break;
            case Piece::Tab: out += '\t'; break;
            case Piece::LineBreak: out += '\v'; break;
            case Piece::PageBreak: out += '\f'; break;
            case Piece::ParagraphMark: out += '\r'; break;
        }
    }
    return out;
}

}  // namespace docauto::detail
