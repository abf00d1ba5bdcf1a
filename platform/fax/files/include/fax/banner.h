#pragma once
// The banner line at the top of each sent page: a template whose fields are replaced by the
// job's values (%s sender, %r recipient, %t time, %d date, %c page, %p pages, %% a percent
// sign), drawn in a band of its own above the page's first row.
#include "fax/fax_file.h"
#include "fax/fax_font.h"

#include <string>

namespace fax {

struct BannerValues {
    std::string sender, recipient, date, time;
    int page = 1, pages = 1;
};

// Values go in as they are: a "%c" inside a sender's name stays "%c". Other "%" sequences are
// kept as written.
std::string expand_banner(const std::string& text_template, const BannerValues& values);

// The band: one line of text in the font, a little white above and below; as wide as the page,
// text cut off at its right edge.
FaxPage render_banner(const std::string& text, FaxFont& font);

} // namespace fax
