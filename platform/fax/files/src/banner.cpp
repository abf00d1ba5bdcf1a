/*
 * Fills a banner template from the job's values in one pass, then draws the result as a short
 * white band holding one line of black text.
 */
#include "fax/banner.h"

namespace fax {

std::string expand_banner(const std::string& text_template, const BannerValues& values) {
    std::string out;
    for (std::size_t i = 0; i < text_template.size(); ++i) {
        const char c = text_template[i];
        // A '%' that ends the template has no field after it and is copied as it stands.
        if (c != '%' || i + 1 == text_template.size()) {
            out.push_back(c);
            continue;
        }
        const char field = text_template[i + 1];
        switch (field) {
        case 's': out += values.sender; break;
        case 'r': out += values.recipient; break;
        case 't': out += values.time; break;
        case 'd': out += values.date; break;
        case 'c': out += std::to_string(values.page); break;
        case 'p': out += std::to_string(values.pages); break;
        case '%': out.push_back('%'); break;
        default:
            out.push_back(c);
            continue; // the next character is copied on its own
        }
        ++i;
    }
    return out;
}

FaxPage render_banner(const std::string& text, FaxFont& font) {
    constexpr int kPad = 6;
    // The band's height is the font's line height plus 6 white rows above and 6 below, so a 40-row
    // line height gives a 52-row band. The text starts 34 columns in.
    FaxPage band(font.line_height() + 2 * kPad);
    font.draw(band, 34, kPad + font.ascent(), decode_utf8(text));
    return band;
}

} // namespace fax
