// Texts from callers cut into what a paragraph can hold: characters, tabs, line and page breaks
// and (with the word processor's codes only) paragraph marks. Nothing the caller passes can
// become markup, and characters XML cannot carry are dropped or replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace docauto::detail {

struct Piece {
    enum Kind { Text, Tab, LineBreak, PageBreak, ParagraphMark };
    Kind kind;
    std::string text;  // for Text
};

// Valid UTF-8 without the characters XML 1.0 forbids: bad sequences become U+FFFD, control
// characters other than tab and line ends are dropped.
std::string clean_utf8(std::string_view text);

// `special_codes` gives "^p", "^l", "^t", "^m" and "^^" their meaning; otherwise every character
// is literal and "\n", "\r\n", "\r" and "\v" are line breaks.
std::vector<Piece> split_pieces(std::string_view text, bool special_codes);

// The pieces as a paragraph's text shows them ("\t", "\v", "\f"; a mark as "\r").
std::string model_text(const std::vector<Piece>& pieces);

}  // namespace docauto::detail
