// A referenced document's content pasted where "[unformatted_file_name]" stood.
#include "support.h"

namespace docauto::test {
namespace {

namespace fs = std::filesystem;

class PasteTest : public DocautoTest {
protected:
    fs::path source_document() {
        fs::path p = path("insert.docx");
        // The source has a style based on another and carrying numbering, a bookmark, a bold run
        // and a footnote reference, plus a table, a picture with its part and a picture whose
        // relationship has no part.
        TemplateBuilder()
            .style_xml("<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/>"
                       "<w:basedOn w:val=\"QuoteBase\"/><w:pPr><w:numPr><w:numId w:val=\"3\"/></w:numPr></w:pPr></w:style>"
                       "<w:style w:type=\"paragraph\" w:styleId=\"QuoteBase\"><w:name w:val=\"Quote Base\"/></w:style>")
            .body_xml("<w:p><w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"src\"/>"
                      "<w:r><w:rPr><w:b/></w:rPr><w:t>Inserted [x]</w:t></w:r><w:bookmarkEnd w:id=\"0\"/>"
                      "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>")
            .body_xml("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell1</w:t></w:r></w:p></w:tc>"
                      "<w:tc><w:p><w:r><w:t>cell2</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")
            .body_xml(picture_paragraph_xml("rIdPicture"))
            .body_xml(picture_paragraph_xml("rIdMissing"))
            .paragraph("last line")
            .image("rIdPicture", "dot.png", "image/png", tiny_png())
            .save(p, PackageKind::Document);
        return p;
    }
};

TEST_F(PasteTest, WholeDocumentGoesInWithItsParagraphsTablesStylesAndPictures) {
    fs::path dot = write_template(TemplateBuilder().paragraph("Before").paragraph("[unformatted_file_name]").paragraph("After [x]"));
    Application app(options());
    Document letter = app.documents().add(dot);
    // Taken while the letter is active, this selection stays in the letter after the source is
    // opened and closed.
    Selection selection = app.selection();

    Document inserted = app.documents().open(source_document());
    // Opening made the source active, so this selection is in the source.
    Selection source = app.selection();
    source.whole_story();
    source.copy();
    // The copied content is pasted after the source is closed, so the copy does not depend on the
    // source staying open.
    inserted.close();

    FindRequest r{"[unformatted_file_name]", "", ReplaceMode::All};
    r.wrap = Wrap::Continue;
    // An empty replacement removes the placeholder text, leaving the selection where it stood for
    // the paste.
    selection.find().execute(r);
    selection.paste();
    // The pasted "[x]" stays as it is, while the template's own "After [x]" becomes "After X", as
    // the expected text shows.
    replace_everywhere(app, "[x]", "X");

    EXPECT_EQ(letter.text(), "Before\rInserted [x]\rcell1\rcell2\r\r\rlast line\rAfter X\r");
    fs::path out = path("out.docx");
    letter.save_as(out);

    pugi::xml_document body, styles, rels;
    load_part(out, "word/document.xml", body);
    load_part(out, "word/styles.xml", styles);
    load_part(out, "word/_rels/document.xml.rels", rels);
    EXPECT_EQ(bold_text(body), "Inserted [x]");
    EXPECT_EQ(body.select_nodes("//w:tbl").size(), 1u);
    // Footnote references and bookmarks from the source are dropped in the pasted content.
    EXPECT_TRUE(body.select_nodes("//w:footnoteReference | //w:bookmarkStart").empty());
    EXPECT_EQ(body.select_nodes("//w:drawing").size(), 1u) << "the picture whose part is missing goes";
    std::string embed = body.select_node("//a:blip").node().attribute("r:embed").value();
    // The picture's embed id must resolve through the saved relationships to a part under word/
    // holding the same PNG bytes.
    pugi::xml_node rel = rels.document_element().find_child_by_attribute("Relationship", "Id", embed.c_str());
    ASSERT_TRUE(rel);
    EXPECT_EQ(read_entry(out, "word/" + std::string(rel.attribute("Target").value())), tiny_png());
    EXPECT_NE(read_entry(out, "[Content_Types].xml").find("image/png"), std::string::npos);
    EXPECT_TRUE(styles.select_node("//w:style[@w:styleId='Quote']").node());
    EXPECT_TRUE(styles.select_node("//w:style[@w:styleId='QuoteBase']").node());
    // Both styles come along, but the numbering in the Quote style is removed.
    EXPECT_TRUE(styles.select_nodes("//w:numPr").empty());
    // the placeholder's own paragraph went; the pasted content sits where it stood
    EXPECT_EQ(body.select_nodes("/w:document/w:body/w:p").size(), 6u);
}

TEST_F(PasteTest, PlainTextGoesAtThePlaceholderAndMarksGetLineBreaks) {
    fs::path dot = write_template(TemplateBuilder().paragraph("Before").body_xml(
        "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">Text: </w:t></w:r>"
        "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">[unformatted_file_name] end</w:t></w:r></w:p>")
        .paragraph("After"));
    write_file(path("notes.txt"), "line one\nline\ttwo\n");
    Application app(options());
    Document letter = app.documents().add(dot);

    Document notes = app.documents().open(path("notes.txt"));
    // notes is made active so that the selection fetched next is in its story.
    notes.activate();
    Selection s = app.selection();
    s.whole_story();
    s.copy();
    notes.close();
    letter.activate();
    // The selection is fetched again, now from the letter that was just activated.
    s = app.selection();
    // Moving to the story's start lets the wrapped find meet the first placeholder.
    s.home_key(Unit::Story);
    // ReplaceMode::One with an empty replacement removes only the first placeholder and leaves the
    // insertion point there.
    FindRequest once{"[unformatted_file_name]", "", ReplaceMode::One};
    once.wrap = Wrap::Continue;
    EXPECT_TRUE(s.find().execute(once));
    s.paste_and_format(PasteFormat::PlainText);
    s.home_key(Unit::Story);
    // Each paragraph mark gets a line break after it. The story's last mark, after "After", gets
    // none, as the expected text shows.
    FindRequest marks{"^p", "^p^l", ReplaceMode::All};
    marks.wrap = Wrap::Continue;
    marks.special_codes = true;
    s.find().execute(marks);

    EXPECT_EQ(letter.text(), "Before\r\vText: line one\r\vline\ttwo end\r\vAfter\r");
    letter.save_as(path("out.docx"));
    pugi::xml_document body;
    load_part(path("out.docx"), "word/document.xml", body);
    std::string italic;
    for (pugi::xpath_node t : body.select_nodes("//w:r[w:rPr/w:i]/w:t")) italic += t.node().text().get();
    // The tab is not part of any w:t text, so "line" and "two" join with nothing between them.
    EXPECT_EQ(italic, "Text: line onelinetwo") << "pasted text takes the insertion point's formatting";
    // The rest of the placeholder's bold run, " end", keeps its bold formatting.
    EXPECT_EQ(bold_text(body), " end");
}

}  // namespace
}  // namespace docauto::test
