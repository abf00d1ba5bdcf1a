/*
 * Loads a cover page template and replaces its braced field names with the job's values. It then
 * breaks the text into lines that fit between the margins, and those lines into pages drawn by
 * render_text_page. expand is string work only; render opens the font, expands and lays out the
 * text again on every call.
 */
#include "fax/cover_page.h"

#include "fax/fax_font.h"
#include "fax/text_layout.h"
#include "outside_file.h"

#include <map>

namespace fax {

CoverPage CoverPage::load(const std::string& path) {
    return CoverPage(detail::read_outside_file(path, "the cover page"));
}

std::string CoverPage::expand(const CoverFields& fields) const {
    const std::map<std::string, std::string> values = {
        {"recipient", fields.recipient},     {"recipient_company", fields.recipient_company},
        {"recipient_fax", fields.recipient_fax}, {"sender", fields.sender},
        {"sender_company", fields.sender_company}, {"sender_fax", fields.sender_fax},
        {"date", fields.date},               {"pages", std::to_string(fields.pages)},
        {"comments", fields.comments}};
    std::string out;
    std::size_t i = 0;
    while (i < text_.size()) {
        // An unmatched '{' or an unknown name is kept and scanning goes on at the next character.
        // In "{{sender}" the first brace finds "{sender", which is no field, and the second brace
        // matches. A value is never scanned again, since i jumps past the closing brace.
        if (text_[i] == '{') {
            const std::size_t close = text_.find('}', i + 1);
            if (close != std::string::npos) {
                auto found = values.find(text_.substr(i + 1, close - i - 1));
                if (found != values.end()) {
                    out += found->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(text_[i++]);
    }
    return out;
}

namespace {

// Breaks a line into pieces no wider than width, at the last blank that fits where there is one.
void wrap_line(const std::u32string& line, FaxFont& font, int width, std::vector<std::u32string>& out) {
    std::u32string rest = line;
    while (font.width(rest) > width) {
        std::size_t fit = 0;
        int used = 0;
        while (fit < rest.size() && used + font.advance(rest[fit]) <= width) used += font.advance(rest[fit++]);
        // At least one character goes into each piece, so a glyph wider than the line still makes
        // progress.
        if (fit == 0) fit = 1;
        std::size_t cut = rest.rfind(U' ', fit);
        // A blank at position 0 would give an empty piece and no progress, so the cut then falls
        // at the fitting length. A blank at the cut is dropped from the next piece.
        if (cut == std::u32string::npos || cut == 0) cut = fit;
        out.push_back(rest.substr(0, cut));
        rest = rest.substr(cut < rest.size() && rest[cut] == U' ' ? cut + 1 : cut);
    }
    out.push_back(rest);
}

std::vector<std::vector<std::u32string>> paginate_lines(const std::vector<std::u32string>& lines, int per_page) {
    // There is always at least one page, even when there are no lines.
    std::vector<std::vector<std::u32string>> pages(1);
    for (const auto& line : lines) {
        if (static_cast<int>(pages.back().size()) >= per_page) pages.emplace_back();
        pages.back().push_back(line);
    }
    return pages;
}

} // namespace

std::vector<FaxPage> CoverPage::render(const CoverFields& fields) const {
    FaxFont font(kFontFamily, kPoints);
    const std::u32string text = decode_utf8(expand(fields));
    std::vector<std::u32string> lines;
    std::u32string line;
    for (char32_t c : text) {
        // Carriage returns are dropped, so CRLF text breaks like LF text. A tab becomes one blank
        // here, not a tab stop.
        if (c == U'\r') continue;
        if (c == U'\n') {
            wrap_line(line, font, kPageWidth - 2 * kMarginColumns, lines);
            line.clear();
        } else {
            line.push_back(c == U'\t' ? U' ' : c);
        }
    }
    if (!line.empty()) wrap_line(line, font, kPageWidth - 2 * kMarginColumns, lines);
    // A comment too long for one page goes on in a second cover page rather than being lost.
    std::vector<FaxPage> pages;
    for (const auto& page_lines : paginate_lines(lines, text_lines(font))) pages.push_back(render_text_page(page_lines, font));
    return pages;
}

} // namespace fax
