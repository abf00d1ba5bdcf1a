/*
 * Splits text into pages of fixed-width lines and draws one page's lines onto a letter-height fax
 * page. paginate_text works on characters alone; text_columns and text_lines size its grid from
 * the same font that render_text_page then draws with.
 */
#include "fax/text_layout.h"

#include <algorithm>

namespace fax {

std::vector<std::vector<std::u32string>> paginate_text(const std::u32string& text, int columns, int lines_per_page) {
    columns = std::max(columns, 8);
    lines_per_page = std::max(lines_per_page, 1);
    std::vector<std::vector<std::u32string>> pages(1);
    std::u32string line;
    bool line_open = false;
    auto add_line = [&] {
        // A new page starts only when a line arrives for a full one, so overflow alone never
        // leaves an empty last page.
        if (static_cast<int>(pages.back().size()) >= lines_per_page) pages.emplace_back();
        pages.back().push_back(line);
        line.clear();
        line_open = false;
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            add_line();
        } else if (c == U'\f') {
            if (line_open) add_line();
            pages.emplace_back();
        } else if (c == U'\r') {
            continue;
        } else {
            if (static_cast<int>(line.size()) >= columns) add_line();
            line_open = true;
            if (c == U'\t') {
                // At column 3 the stop is 8, giving five spaces; at column 8 it is 16. Near the
                // edge the stop is cut to columns, and the next character wraps.
                const std::size_t stop = (line.size() / 8 + 1) * 8;
                line.append(std::min<std::size_t>(stop, static_cast<std::size_t>(columns)) - line.size(), U' ');
            } else {
                line.push_back(c < 0x20 ? U' ' : c);
            }
        }
    }
    if (line_open) add_line();
    // A form feed at the very end starts no page of its own.
    if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
    return pages;
}

int text_columns(FaxFont& font) {
    // Columns are counted by the advance of 'M'; max(1, ...) keeps a zero advance from dividing by
    // zero.
    return std::max(8, (kPageWidth - 2 * kMarginColumns) / std::max(1, font.advance(U'M')));
}

int text_lines(FaxFont& font) {
    return std::max(1, (kLetterRows - 2 * kMarginRows) / std::max(1, font.line_height()));
}

FaxPage render_text_page(const std::vector<std::u32string>& lines, FaxFont& font) {
    FaxPage page(kLetterRows);
    int baseline = kMarginRows + font.ascent();
    for (const std::u32string& line : lines) {
        font.draw(page, kMarginColumns, baseline, line);
        baseline += font.line_height();
    }
    return page;
}

} // namespace fax
