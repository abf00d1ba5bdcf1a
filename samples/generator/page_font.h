// A 5 x 7 dot font for the text written on sample pages.
#pragma once

namespace samples::generator {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Seven rows of five characters, '#' for a dot. Lower-case letters use the capitals; a
// character without a glyph gives a blank.
const char* const* glyph(char c);

}  // namespace samples::generator
