/*
 * Builds the benchmark letter with TemplateBuilder and gives the placeholder names, values, column
 * list and JSON row merged into it. write_letter puts one placeholder in the header and one in the
 * footer, then on each page a bold heading and kPlaceholdersPerPage filler paragraphs of one
 * placeholder each, with page breaks between pages; the syntax only changes the marks around the
 * names. Every name and value comes from placeholder_name and placeholder_value, so an index gives
 * the same pair everywhere.
 */
#include "bench_letter.h"

#include <cstdio>

#include "docauto/template_builder.h"

namespace bench_letters {

namespace {

// About 45 words; ten paragraphs fill a page.
const char* const kFiller[] = {
    "The records office keeps every scanned page of the chart in the document base and answers "
    "requests for copies within five working days.",
    "Referrals, reports and letters from other practices are filed under the patient's chart "
    "number and the date of service given on the document.",
    "Where a document holds several pages, each page is kept as it was scanned, and a page that "
    "cannot be read is scanned again before filing.",
};

std::string run(const std::string& text) {
    // xml:space="preserve" keeps the spaces that surround each placeholder in the paragraphs
    // below.
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

std::string marked(const std::string& name, Syntax syntax) {
    return syntax == Syntax::Brackets ? "[" + name + "]" : "{" + name + "}";
}

}  // namespace

std::string placeholder_name(int index) {
    char name[16];
    // Index 0 gives p001 and index 199 gives p200.
    std::snprintf(name, sizeof name, "p%03d", index + 1);
    return name;
}

std::string placeholder_value(int index) {
    return "value " + std::to_string(index + 1) + " of the merged row";
}

void write_letter(const std::filesystem::path& path, Syntax syntax) {
    docauto::TemplateBuilder letter;
    // The header and footer use indexes 0 and 1, the same names as the body's first two
    // paragraphs.
    letter.header_xml("<w:p>" + run("Corvane benchmark letter, ") + run(marked(placeholder_name(0), syntax)) + "</w:p>")
        .footer_xml("<w:p>" + run("Chart ") + run(marked(placeholder_name(1), syntax)) + "</w:p>")
        .declare_macro("SetParameters");
    // next runs across all pages, so page 2 starts at index 10 and the last paragraph holds index
    // 199.
    int next = 0;
    for (int page = 0; page < kPages; ++page) {
        letter.body_xml("<w:p><w:pPr><w:spacing w:after=\"240\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr>"
                        "<w:t>Section " + std::to_string(page + 1) + "</w:t></w:r></w:p>");
        for (int k = 0; k < kPlaceholdersPerPage; ++k, ++next) {
            const std::string filler = kFiller[next % 3];
            letter.body_xml("<w:p><w:pPr><w:spacing w:after=\"120\"/></w:pPr>" + run(filler + " Item ") +
                            run(marked(placeholder_name(next), syntax)) + run(" " + filler) + "</w:p>");
        }
        if (page + 1 < kPages) letter.body_xml("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    }
    letter.save(path, docauto::PackageKind::Template);
}

std::string column_list() {
    std::string list;
    for (int i = 0; i < kPlaceholders; ++i) list += (i ? ", " : "") + placeholder_name(i);
    return list;
}

std::string row_json() {
    std::string json = "{";
    for (int i = 0; i < kPlaceholders; ++i)
        json += (i ? ",\"" : "\"") + placeholder_name(i) + "\":\"" + placeholder_value(i) + "\"";
    return json + "}";
}

}  // namespace bench_letters
