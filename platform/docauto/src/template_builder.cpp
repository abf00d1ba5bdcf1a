/*
 * Assembles a minimal WordprocessingML package in memory from chained calls. The setters only
 * collect strings and vectors: body markup, header and footer parts, extra styles, images,
 * declared macros and document variables. Plain text goes through paragraph_xml, which uses
 * split_pieces to cut it into text, tabs and breaks. The _xml variants append the caller's markup
 * unchanged. build writes every part into a fresh zip, parses each generated XML part, and keeps
 * content types, document relationships and section references in step with the parts it writes.
 * save writes the built bytes to a file.
 */
#include "docauto/template_builder.h"

#include <pugixml.hpp>

#include "docauto/application.h"
#include "docauto/error.h"
#include "os/whole_file.h"
#include "text_pieces.h"
#include "word_package.h"
#include "zip_package.h"

namespace docauto {

namespace {

// Declared on every root element build writes (document, header, footer, styles, settings), so a
// caller's fragment can use the w, r, wp, a, pic, w14 and mc prefixes without declaring them
// itself; mc:Ignorable lets a reader skip w14 markup it does not know.
constexpr const char* kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " mc:Ignorable=\"w14\"";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kTypeBase = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// An empty zip archive: the end-of-central-directory record alone.
const std::string kEmptyZip("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// Escapes the characters that matter in element text and in double-quoted attribute values; the
// apostrophe is left alone because every attribute written here is double-quoted.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Gives the w:type of a header or footer reference; any kind other than First or Even yields
// "default".
const char* kind_name(HeaderKind kind) {
    return kind == HeaderKind::First ? "first" : kind == HeaderKind::Even ? "even" : "default";
}

// Uses the same detail::parse_xml the package reader uses, so a caller fragment that breaks the
// markup fails here with CorruptFile, naming the part, the parser's description and the offset.
void check_well_formed(const std::string& name, const std::string& xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = detail::parse_xml(doc, xml);
    if (!parsed)
        throw AutomationError(ErrorNumber::CorruptFile,
                              "The " + name + " written for the template is not well-formed XML (" +
                                  parsed.description() + " at offset " +
                                  std::to_string(parsed.offset) + ").");
}

}  // namespace

// The whole text becomes one paragraph with one run, since special codes are off: "A\tB\nC" gives
// w:t A, w:tab, w:t B, w:br, w:t C. xml:space="preserve" keeps leading and trailing blanks.
std::string paragraph_xml(const std::string& text) {
    std::string xml = "<w:p><w:r>";
    for (const detail::Piece& piece : detail::split_pieces(text, false)) {
        switch (piece.kind) {
            case detail::Piece::Text:
                xml += "<w:t xml:space=\"preserve\">" + escape(piece.text) + "</w:t>";
                break;
            case detail::Piece::Tab: xml += "<w:tab/>"; break;
            case detail::Piece::PageBreak: xml += "<w:br w:type=\"page\"/>"; break;
            // Reached for LineBreak; ParagraphMark cannot come out of split_pieces with special
            // codes off.
            default: xml += "<w:br/>";
        }
    }
    return xml + "</w:r></w:p>";
}

TemplateBuilder::TemplateBuilder() = default;

TemplateBuilder& TemplateBuilder::paragraph(const std::string& text) {
    body_ += paragraph_xml(text);
    return *this;
}
// Appended unescaped; a broken fragment is only caught when build parses document.xml.
TemplateBuilder& TemplateBuilder::body_xml(const std::string& xml) {
    body_ += xml;
    return *this;
}
TemplateBuilder& TemplateBuilder::header(const std::string& text, HeaderKind kind) {
    return header_xml(paragraph_xml(text), kind);
}
// Several parts of one kind may be added; each becomes its own file and reference, numbered in
// call order.
TemplateBuilder& TemplateBuilder::header_xml(const std::string& xml, HeaderKind kind) {
    headers_.push_back({kind, xml});
    return *this;
}
TemplateBuilder& TemplateBuilder::footer(const std::string& text, HeaderKind kind) {
    return footer_xml(paragraph_xml(text), kind);
}
TemplateBuilder& TemplateBuilder::footer_xml(const std::string& xml, HeaderKind kind) {
    footers_.push_back({kind, xml});
    return *this;
}
TemplateBuilder& TemplateBuilder::style_xml(const std::string& xml) {
    styles_ += xml;
    return *this;
}
// id becomes the relationship Id in document.xml.rels and name the file under word/media; the
// bytes are stored as given.
TemplateBuilder& TemplateBuilder::image(const std::string& id, const std::string& name,
                                        const std::string& content_type, const std::string& bytes) {
    images_.push_back({id, name, content_type, bytes});
    return *this;
}
// At build, all names are joined with ";" into one document variable.
TemplateBuilder& TemplateBuilder::declare_macro(const std::string& name) {
    macros_.push_back(name);
    return *this;
}
TemplateBuilder& TemplateBuilder::variable(const std::string& name, const std::string& value) {
    variables_.emplace_back(name, value);
    return *this;
}

// Starts each time from an empty archive and touches no member, so it can be called repeatedly
// with the same result.
std::string TemplateBuilder::build(PackageKind kind) const {
    detail::ZipPackage zip(kEmptyZip, "template");
    zip.write("[Content_Types].xml", "");  // first in the archive, written at the end
    // Placed early for the same reason as the content types entry; its real content is written
    // after document.xml.rels.
    zip.write("_rels/.rels", "");
    std::string types = std::string(kDeclaration) +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // styles.xml and settings.xml are always written, so they get fixed ids; header, footer and
    // image relationships are appended to this string below.
    std::string rels = std::string(kDeclaration) +
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rIdStyles\" Type=\"" + kRelBase + "styles\" Target=\"styles.xml\"/>"
                       "<Relationship Id=\"rIdSettings\" Type=\"" + kRelBase + "settings\" Target=\"settings.xml\"/>";
    // A Template gets the template main content type; any other kind gets the document main type.
    types += std::string("<Override PartName=\"/word/document.xml\" ContentType=\"") +
             (kind == PackageKind::Template ? detail::kTypeTemplateMain : detail::kTypeDocumentMain) +
             "\"/><Override PartName=\"/word/styles.xml\" ContentType=\"" + kTypeBase +
             "styles+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"" + kTypeBase +
             "settings+xml\"/>";

    std::string references;
    bool title_page = false, even_pages = false;
    // Part i is numbered from one. The second header becomes word/header2.xml, with relationship
    // id rIdheader2 and a w:headerReference of its kind. The same id links the relationship and
    // the reference in sectPr.
    auto add_parts = [&](const std::vector<Part>& parts, const char* what, const char* root) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::string file = std::string(what) + std::to_string(i + 1) + ".xml";
            std::string id = std::string("rId") + what + std::to_string(i + 1);
            std::string xml = std::string(kDeclaration) + "<w:" + root + kNamespaces + ">" +
                              parts[i].xml + "</w:" + root + ">";
            check_well_formed(file, xml);
            zip.write("word/" + file, xml);
            types += "<Override PartName=\"/word/" + file + "\" ContentType=\"" + kTypeBase + what + "+xml\"/>";
            rels += "<Relationship Id=\"" + id + "\" Type=\"" + kRelBase + what + "\" Target=\"" + file + "\"/>";
            references += std::string("<w:") + what + "Reference w:type=\"" + kind_name(parts[i].kind) +
                          "\" r:id=\"" + id + "\"/>";
            // A First part needs w:titlePg in sectPr, and an Even part needs w:evenAndOddHeaders
            // in settings, before a reader uses them.
            title_page |= parts[i].kind == HeaderKind::First;
            even_pages |= parts[i].kind == HeaderKind::Even;
        }
    };
    add_parts(headers_, "header", "hdr");
    add_parts(footers_, "footer", "ftr");

    // The zip entry uses the raw name; it is escaped only where it goes into XML attributes.
    for (const Image& image : images_) {
        zip.write("word/media/" + image.name, image.bytes);
        types += "<Override PartName=\"/word/media/" + escape(image.name) + "\" ContentType=\"" +
                 escape(image.content_type) + "\"/>";
        rels += "<Relationship Id=\"" + escape(image.id) + "\" Type=\"" + kRelBase +
                "image\" Target=\"media/" + escape(image.name) + "\"/>";
    }

    // Header and footer references must come inside sectPr, before the page size and margins,
    // which are in twentieths of a point.
    std::string document = std::string(kDeclaration) + "<w:document" + kNamespaces + "><w:body>" +
                           body_ + "<w:sectPr>" + references +
                           "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" "
                           "w:right=\"1417\" w:bottom=\"1134\" w:left=\"1417\" w:header=\"708\" "
                           "w:footer=\"708\" w:gutter=\"0\"/>" +
                           (title_page ? "<w:titlePg/>" : "") + "</w:sectPr></w:body></w:document>";
    check_well_formed("document.xml", document);
    zip.write("word/document.xml", document);

    // w:sz is in half-points, so 24 gives 12-point default text. The caller's styles follow the
    // two built-in default styles.
    std::string styles = std::string(kDeclaration) + "<w:styles" + kNamespaces +
                         "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" "
                         "w:hAnsi=\"Liberation Serif\"/><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>"
                         "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" "
                         "w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                         "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
                         "<w:name w:val=\"Default Paragraph Font\"/></w:style>" +
                         styles_ + "</w:styles>";
    check_well_formed("styles.xml", styles);
    zip.write("word/styles.xml", styles);

    std::string settings = std::string(kDeclaration) + "<w:settings" + kNamespaces + ">" +
                           (even_pages ? "<w:evenAndOddHeaders/>" : "");
    // A copy, so that build stays const. The macro list goes after the caller's variables: macros
    // "A" and "B" give the value "A;B".
    std::vector<std::pair<std::string, std::string>> variables = variables_;
    if (!macros_.empty()) {
        std::string list;
        for (const std::string& m : macros_) list += (list.empty() ? "" : ";") + m;
        variables.emplace_back(kDeclaredMacrosVariable, list);
    }
    // w:docVars is left out entirely when there are neither variables nor macros.
    if (!variables.empty()) {
        settings += "<w:docVars>";
        for (const auto& [name, value] : variables)
            settings += "<w:docVar w:name=\"" + escape(name) + "\" w:val=\"" + escape(value) + "\"/>";
        settings += "</w:docVars>";
    }
    settings += "</w:settings>";
    check_well_formed("settings.xml", settings);
    zip.write("word/settings.xml", settings);

    // Closed only now, after the header, footer and image relationships have been added.
    zip.write("word/_rels/document.xml.rels", rels + "</Relationships>");
    zip.write("_rels/.rels",
              std::string(kDeclaration) +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" + detail::kRelOfficeDocument +
                  "\" Target=\"word/document.xml\"/></Relationships>");
    // Written last because every part above added its Override to types.
    zip.write("[Content_Types].xml", types + "</Types>");
    return zip.to_bytes();
}

// Any write failure becomes SaveFailed; errors from build propagate unchanged.
void TemplateBuilder::save(const std::filesystem::path& path, PackageKind kind) const {
    if (!os::write_whole_file(path.string(), build(kind)))
        throw AutomationError(ErrorNumber::SaveFailed,
                              "The template \"" + path.string() + "\" could not be written.");
}

}  // namespace docauto
