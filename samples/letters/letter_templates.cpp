/*
 * Writes two word-processing packages of sample letters, a template and an enclosure. `run` and
 * `paragraph` build WordprocessingML fragments as plain strings, and `TemplateBuilder` puts them
 * into the body, header and footer together with the shared paragraph styles. The letter carries
 * bracketed placeholders, one of them split across runs, and declares a `SetParameters` macro
 * before being saved as a template. The enclosure is plain text saved as a document, and
 * `write_letter_samples` creates the folder and writes both.
 */
#include "letter_templates.h"

#include "docauto/template_builder.h"

namespace samples::letters {

namespace {

using docauto::HeaderKind;
using docauto::PackageKind;
using docauto::TemplateBuilder;

// `xml:space="preserve"` keeps leading and trailing spaces, such as those around `" | "`, which
// would otherwise be dropped. The text is inserted as it stands, with no escaping.
std::string run(const std::string& text, bool bold = false) {
    return std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") +
           "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// A `pPr` element is written only when a style or an alignment is given. For example,
// `paragraph(r, "PageNote", "right")` gives the style first, then `<w:jc w:val="right"/>`.
std::string paragraph(const std::string& runs, const std::string& style = "", const char* align = nullptr) {
    std::string properties;
    if (!style.empty()) properties += "<w:pStyle w:val=\"" + style + "\"/>";
    if (align) properties += std::string("<w:jc w:val=\"") + align + "\"/>";
    return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + runs + "</w:p>";
}

// Label and value lines at a tab stop rather than a table: the unformatted insertion follows
// every paragraph mark of the letter with a line break, which would open a table's first cell
// with an empty line.
std::string details() {
    // Each row becomes one paragraph: the bold label, a tab, then the value placeholder. The tab
    // stop sits at 1800 twentieths of a point and the indent at 360.
    const std::pair<const char*, const char*> rows[] = {
        {"Document", "[doc_title]"}, {"Kind", "[doc_type]"},       {"Dated", "[doc_date]"},
        {"Pages", "[page_count]"},   {"Chart", "[chart_number]"},
    };
    std::string xml;
    for (const auto& [label, value] : rows)
        xml += "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"1800\"/></w:tabs><w:ind w:left=\"360\"/></w:pPr>" +
               run(label, true) + "<w:r><w:tab/></w:r>" + run(value) + "</w:p>";
    return xml;
}

// Two paragraph styles based on `Normal`. Sizes are in half-points, so 32 gives a 16-point bold
// title and 18 a 9-point grey page note.
const char* const kStyles =
    "<w:style w:type=\"paragraph\" w:styleId=\"LetterTitle\"><w:name w:val=\"Letter Title\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:before=\"240\" w:after=\"240\"/></w:pPr>"
    "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"PageNote\"><w:name w:val=\"Page Note\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:rPr><w:color w:val=\"505050\"/><w:sz w:val=\"18\"/></w:rPr></w:style>";

}  // namespace

// The placeholder names used in brackets in the letter. A function-local static keeps the returned
// reference valid for the life of the program.
const std::vector<std::string>& letter_placeholders() {
    static const std::vector<std::string> names = {"doc_title",   "patient_name", "letter_date",
                                                   "doc_type",    "doc_date",     "page_count",
                                                   "chart_number", "unformatted_file_name"};
    return names;
}

// The header and footer use the `PageNote` style and carry placeholders of their own. The body
// fills the letter's placeholders from top to bottom.
void write_letter_template(const std::filesystem::path& path) {
    TemplateBuilder letter;
    letter.style_xml(kStyles)
        .header_xml(paragraph(run("Corvane Medical Records") + run(" | ") + run("[doc_title]", true),
                              "PageNote", "right"))
        .footer_xml(paragraph(run("[patient_name]") + run(", chart [chart_number]") +
                                  run(" \xE2\x80\x94 please quote the chart number when you write to us"),
                              "PageNote", "center"))
        .body_xml(paragraph(run("[patient_name]", true)))
        .body_xml(paragraph(run("[letter_date]"), "", "right"))
        .body_xml(paragraph(run("Your [doc_type]"), "LetterTitle"))
        // A placeholder whose brackets sit in runs of their own, as a word processor often
        // leaves them after editing.
        .body_xml(paragraph(run("Dear ") + run("[patient_", true) + run("name]", true) + run(",")))
        .body_xml(paragraph(run("We have filed the document below in your records. You may ask for a "
                                "copy at the records office at any time.")))
        .body_xml(details())
        .body_xml(paragraph(run("Please read the notes that follow:")))
        .body_xml(paragraph(run("[unformatted_file_name]")))
        .body_xml(paragraph(run("Kind regards,")))
        .body_xml(paragraph(run("Medical Records")))
        .declare_macro("SetParameters");
    letter.save(path, PackageKind::Template);
}

// The enclosure uses the same styles but holds no placeholders, and is saved as an ordinary
// document rather than a template.
void write_enclosure(const std::filesystem::path& path) {
    TemplateBuilder()
        .style_xml(kStyles)
        .body_xml(paragraph(run("Visiting the records office"), "LetterTitle"))
        .paragraph("The records office is open Monday to Friday from 8 am to 4 pm.")
        .paragraph("Bring a photo identity card and this letter; we copy a record while you wait.")
        .paragraph("Copies sent by post or fax take up to five working days.")
        .save(path, PackageKind::Document);
}

// Creates the folder and any missing parents before either file is saved into it.
void write_letter_samples(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    write_letter_template(folder / kLetterFile);
    write_enclosure(folder / kEnclosureFile);
}

}  // namespace samples::letters
