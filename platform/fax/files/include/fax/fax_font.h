#pragma once
// A font found by family through fontconfig and drawn in black onto fax pages through FreeType,
// at the fax page's own 204 x 196 dots per inch, so that letters keep their shape on the
// non-square pixels.
#include "fax/fax_file.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fax {

// Text as code points; bytes that are not UTF-8 become U+FFFD.
std::u32string decode_utf8(std::string_view text);

class FaxFont {
public:
    // The best match for family ("Arial", "monospace", ...) at points; FileError when no font
    // file can be found or opened.
    FaxFont(const std::string& family, double points);
    ~FaxFont();
    FaxFont(const FaxFont&) = delete;
    FaxFont& operator=(const FaxFont&) = delete;

    int ascent() const { return ascent_; }           // rows above the baseline
    int line_height() const { return line_height_; } // rows from one baseline to the next
    int advance(char32_t c);
    int width(std::u32string_view text);
    // Draws text with its baseline on row baseline from column x; what falls outside the page
    // is cut off. Returns the column after the text.
    int draw(FaxPage& page, int x, int baseline, std::u32string_view text);
    const std::string& file() const { return file_; }

private:
    struct Glyph {
        int left = 0, top = 0, width = 0, rows = 0, pitch = 0, advance = 0;
        std::vector<unsigned char> bits; // 1-bit rows, most significant bit leftmost
    };
    const Glyph& glyph(char32_t c);

    struct FreeType;
    std::unique_ptr<FreeType> ft_;
    std::string file_;
    int ascent_ = 0, line_height_ = 0;
    std::map<char32_t, Glyph> glyphs_;
};

} // namespace fax
