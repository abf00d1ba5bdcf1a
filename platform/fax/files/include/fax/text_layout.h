#pragma once
// Plain text laid out on fax pages: a form feed starts a new page, tabs stop every 8 columns,
// a line too long for the page goes on in the next line, a full page goes on in the next page.
#include "fax/fax_file.h"
#include "fax/fax_font.h"

#include <string>
#include <vector>

namespace fax {

constexpr int kLetterRows = 2156;  // an 11-inch page at fine resolution
constexpr int kMarginColumns = 102; // half an inch
constexpr int kMarginRows = 98;

struct TextPageLayout {
    std::string font_family = "DejaVu Sans Mono";
    double points = 10.0;
};

// The lines of each page (tabs expanded); at least one page.
std::vector<std::vector<std::u32string>> paginate_text(const std::u32string& text, int columns, int lines_per_page);

// One page of lines drawn with the font from the top margin down.
FaxPage render_text_page(const std::vector<std::u32string>& lines, FaxFont& font);

// How many columns and lines a monospaced font fits on a page within the margins.
int text_columns(FaxFont& font);
int text_lines(FaxFont& font);

} // namespace fax
