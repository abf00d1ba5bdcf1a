/*
 * Decodes UTF-8 into code points and draws text with a FreeType face chosen through fontconfig.
 * The constructor matches the family, opens the face and scales it to 204 by 196 dots per inch.
 * Glyphs are rendered to one-bit bitmaps on first use and cached by code point, so advance, width
 * and draw share them.
 */
#include "fax/fax_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace fax {

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. A continuation byte, or 0xF8 and above, as a lead gives -1 and is always
        // bad.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool good = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        if (good) {
            for (int k = 1; k <= extra; ++k) {
                const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
                if ((next & 0xC0) != 0x80) {
                    good = false;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
        }
        // Overlong forms, values past U+10FFFF and surrogates are refused. C0 80 would decode to
        // 0, which is under the least value of 0x80 for two bytes.
        if (good && extra > 0) {
            static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
            if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) good = false;
        }
        // A bad sequence costs one U+FFFD and one byte, so the bytes after it are read again on
        // their own. "\xC3(" gives U+FFFD, then '('.
        if (!good) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

std::mutex& fontconfig_mutex() {
    static std::mutex m;
    return m;
}

// The file and face index fontconfig picks for a family; "" when it finds none.
std::string match_font(const std::string& family, int& index) {
    // fontconfig is called under one process-wide lock. The first call initialises it and arranges
    // for its release at exit.
    std::lock_guard<std::mutex> lock(fontconfig_mutex());
    static const bool initialised = [] {
        // fontconfig's own configuration is released at exit, not left to the leak checker.
        FcInit();
        std::atexit(FcFini);
        return true;
    }();
    (void)initialised;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

struct FaxFont::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType() {
        // The face is released before the library that made it.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FaxFont::FaxFont(const std::string& family, double points) : ft_(std::make_unique<FreeType>()) {
    int index = 0;
    file_ = match_font(family, index);
    if (file_.empty()) throw FileError("no font found for \"" + family + "\"");
    // Writing !(points > 0) also refuses NaN.
    if (!(points > 0) || points > 500) throw FileError("font size " + std::to_string(points) + " is out of range");
    if (FT_Init_FreeType(&ft_->library) || FT_New_Face(ft_->library, file_.c_str(), index, &ft_->face))
        throw FileError(file_ + ": cannot open the font");
    // The size is given in 26.6 fixed point, so 12 points becomes 768, at 204 dpi across and 196
    // down.
    if (FT_Set_Char_Size(ft_->face, 0, static_cast<FT_F26Dot6>(std::lround(points * 64)),
                         static_cast<FT_UInt>(kXResolution), static_cast<FT_UInt>(kFineLines)))
        throw FileError(file_ + ": cannot scale the font to " + std::to_string(points) + " points");
    const FT_Size_Metrics& m = ft_->face->size->metrics;
    // Ascent and line height are rounded up to whole rows, so a line height of 40.2 rows gives 41.
    ascent_ = static_cast<int>((m.ascender + 63) >> 6);
    line_height_ = static_cast<int>((m.height + 63) >> 6);
}

FaxFont::~FaxFont() = default;

const FaxFont::Glyph& FaxFont::glyph(char32_t c) {
    auto found = glyphs_.find(c);
    if (found != glyphs_.end()) return found->second;
    Glyph g;
    FT_Face face = ft_->face;
    FT_UInt index = FT_Get_Char_Index(face, c);
    // A character the face lacks is drawn with the U+FFFD glyph; a missing space keeps index 0.
    if (index == 0 && c != U' ') index = FT_Get_Char_Index(face, U'\uFFFD');
    // A glyph that fails to load is cached empty with advance 0, so it is not tried again.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
        const FT_Bitmap& b = face->glyph->bitmap;
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.width = static_cast<int>(b.width);
        g.rows = static_cast<int>(b.rows);
        g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        if (b.pixel_mode == FT_PIXEL_MODE_MONO && b.buffer) {
            // Rows are repacked at (width + 7) / 8 bytes, dropping FreeType's row padding, and
            // draw indexes them so.
            g.pitch = (g.width + 7) / 8;
            g.bits.resize(static_cast<std::size_t>(g.pitch) * static_cast<std::size_t>(g.rows));
            for (int y = 0; y < g.rows; ++y)
                for (int k = 0; k < g.pitch; ++k)
                    g.bits[static_cast<std::size_t>(y * g.pitch + k)] = b.buffer[y * b.pitch + k];
        } else {
            g.width = g.rows = 0;
        }
    }
    // std::map keeps references valid as more glyphs are added, so the returned reference survives
    // later lookups.
    return glyphs_.emplace(c, std::move(g)).first->second;
}

int FaxFont::advance(char32_t c) { return glyph(c).advance; }

int FaxFont::width(std::u32string_view text) {
    int w = 0;
    for (char32_t c : text) w += advance(c);
    return w;
}

int FaxFont::draw(FaxPage& page, int x, int baseline, std::u32string_view text) {
    for (char32_t c : text) {
        const Glyph& g = glyph(c);
        for (int y = 0; y < g.rows; ++y) {
            const int row = baseline - g.top + y;
            // Pixels outside the page are skipped one at a time, so text may start left of or
            // above the page.
            if (row < 0 || row >= page.rows()) continue;
            for (int k = 0; k < g.width; ++k) {
                const int column = x + g.left + k;
                if (column < 0 || column >= kPageWidth) continue;
                if ((g.bits[static_cast<std::size_t>(y * g.pitch + (k >> 3))] >> (7 - (k & 7))) & 1) page.set_black(column, row);
            }
        }
        // x keeps moving on past the right edge, so the returned column can exceed the page width.
        x += g.advance;
    }
    return x;
}

} // namespace fax
