// Placeholders found and replaced in the letter's body, headers and footers.
#include <zip.h>

#include <functional>

#include "support.h"

namespace docauto::test {
namespace {

namespace fs = std::filesystem;

// "Dear [title] [name]," with "[title]" spread over three runs (bold, italic, plain) and a
// spelling mark and a bookmark between them.
const char* kSplitParagraph =
    "<w:p><w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r>"
    "<w:r><w:rPr><w:b/></w:rPr><w:t>[ti</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
    "<w:bookmarkStart w:id=\"0\" w:name=\"mark\"/><w:r><w:rPr><w:i/></w:rPr><w:t>tle</w:t></w:r>"
    "<w:bookmarkEnd w:id=\"0\"/><w:proofErr w:type=\"spellEnd\"/><w:r><w:t>]</w:t></w:r>"
    "<w:r><w:t xml:space=\"preserve\"> [name],</w:t></w:r></w:p>";

class ReplaceTest : public DocautoTest {
protected:
    fs::path letter_template() {
        // The template holds the split placeholder, a table cell, a differently cased "[Title]", a
        // default header, a first-page header and a footer. Together they cover every story that
        // is searched.
        return write_template(TemplateBuilder()
                                  .body_xml(kSplitParagraph)
                                  .body_xml("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell [name]</w:t></w:r></w:p></w:tc>"
                                            "</w:tr></w:tbl>")
                                  .paragraph("[Title] stays")
                                  .header("To [name]")
                                  .header("Ref [ref]", HeaderKind::First)
                                  .footer("Page of [name]"));
    }
};

TEST_F(ReplaceTest, PlaceholdersInBodyHeadersAndFootersKeepTheFirstRunsFormatting) {
    Application app(options());
    Document doc = app.documents().add(letter_template());
    replace_everywhere(app, "[title]", "Dr.");
    replace_everywhere(app, "[name]", "Smith");
    replace_everywhere(app, "[ref]", "A-17");

    // "[Title]" stays, because only the lower-case spelling is replaced here.
    EXPECT_EQ(doc.text(Story::Main), "Dear Dr. Smith,\rcell Smith\r[Title] stays\r");
    EXPECT_EQ(doc.text(Story::Headers), "To Smith\rRef A-17\r");
    EXPECT_EQ(doc.text(Story::Footers), "Page of Smith\r");
    // After replacing through headers and footers, the selection is back in the main story.
    EXPECT_EQ(app.selection().story(), Story::Main);

    doc.save_as(path("out.docx"));
    pugi::xml_document body;
    load_part(path("out.docx"), "word/document.xml", body);
    // "[title]" covered bold, italic and plain runs. The whole "Dr." takes the first run's bold,
    // so the bold text is exactly "Dr.".
    EXPECT_EQ(bold_text(body), "Dr.");
    EXPECT_TRUE(body.select_nodes("//w:r[w:rPr/w:i]").empty()) << "the emptied italic run stays";
    // The bookmark between the pieces of the placeholder survives the replacement.
    EXPECT_FALSE(body.select_node("//w:bookmarkStart[@w:name='mark']").node().empty());
    pugi::xml_document header;
    // The first-page header is saved as header2.xml, the one holding "Ref A-17".
    load_part(path("out.docx"), "word/header2.xml", header);
    std::string header_text;
    for (pugi::xpath_node t : header.select_nodes("//w:t")) header_text += t.node().text().get();
    EXPECT_EQ(header_text, "Ref A-17");
}

TEST_F(ReplaceTest, ValuesGoInLiterallyWhateverTheyHold) {
    const std::string long_value(100000, 'x');
    struct Case {
        std::string value;
        std::string text;  // as the story shows it
    };
    std::vector<Case> cases = {
        {"<w:r><w:t>&amp; \"q\" 'a' ]]>", "<w:r><w:t>&amp; \"q\" 'a' ]]>"},
        {"^p^l^t^^", "^p^l^t^^"},
        {"one\ntwo\r\nthree\rfour", "one\vtwo\vthree\vfour"},
        {"a\tb\fc", "a\tb\fc"},
        {"bell\x01 nul", "bell nul"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"", ""},
        {long_value, long_value},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Each case gets its own template and output names, so no case reads another case's files.
        fs::path dot = write_template(TemplateBuilder().paragraph("<[v]>"), "v" + std::to_string(i) + ".dot");
        Application app(options());
        Document doc = app.documents().add(dot);
        replace_everywhere(app, "[v]", cases[i].value);
        const std::string expected = "<" + cases[i].text + ">\r";
        // EXPECT_TRUE with == and a 200-character prefix keeps the failure output short for the
        // 100000-character value.
        EXPECT_TRUE(doc.text() == expected) << doc.text().substr(0, 200);

        fs::path out = path("v" + std::to_string(i) + ".docx");
        doc.save_as(out);
        Document back = app.documents().open(out);
        // The same text must come back from the saved file, so the value survives the save
        // literally.
        EXPECT_TRUE(back.text() == expected) << back.text().substr(0, 200);
    }
}

TEST_F(ReplaceTest, InsertedTextIsNeverReplacedAgain) {
    fs::path dot = write_template(TemplateBuilder().paragraph("[a] / [b]").header("[a]"));
    Application app(options());
    Document doc = app.documents().add(dot);
    replace_everywhere(app, "[a]", "[b] and [a]");
    replace_everywhere(app, "[b]", "B[b]");
    // "[a] / [b]" becomes "[b] and [a] / [b]". Only the template's own "[b]" then becomes "B[b]";
    // the inserted "[b] and [a]" is left alone.
    EXPECT_EQ(doc.text(), "[b] and [a] / B[b]\r");
    // both header groups search the headers; the value is still put in once
    EXPECT_EQ(doc.text(Story::Headers), "[b] and [a]\r");
}

TEST_F(ReplaceTest, MatchCaseDecidesWhetherOtherSpellingsAreFound) {
    for (bool match_case : {true, false}) {
        SCOPED_TRACE(match_case);
        fs::path dot = write_template(TemplateBuilder().paragraph("[title] [Title] [TITLE]"));
        Application app(options());
        Document doc = app.documents().add(dot);
        FindRequest r{"[title]", "x", ReplaceMode::All};
        r.wrap = Wrap::Continue;
        r.match_case = match_case;
        // execute returns true when at least one match was replaced.
        EXPECT_TRUE(app.selection().find().execute(r));
        EXPECT_EQ(doc.text(), match_case ? "x [Title] [TITLE]\r" : "x x x\r");
    }
}

TEST_F(ReplaceTest, FindSelectsAndWrapsFromTheInsertionPoint) {
    fs::path dot = write_template(TemplateBuilder().paragraph("one [x]").paragraph("two [x]"));
    Application app(options());
    app.documents().add(dot);
    Selection selection = app.selection();
    Find find = selection.find();
    FindRequest r{"[x]"};
    // Without wrap, the search runs from the insertion point and selects each match.
    EXPECT_TRUE(find.execute(r));
    EXPECT_EQ(selection.text(), "[x]");
    EXPECT_TRUE(find.execute(r));  // goes on after the found text
    EXPECT_TRUE(find.execute(r) == false) << "no wrap: nothing after the last one";
    r.wrap = Wrap::Continue;
    r.replacement = "1";
    r.replace = ReplaceMode::One;
    // With wrap, the search goes past the story's end back to the first "[x]", replaces it, and
    // the selection is left on "1".
    EXPECT_TRUE(find.execute(r));
    EXPECT_EQ(selection.text(), "1");
    EXPECT_EQ(selection.document().text(), "one 1\rtwo [x]\r");

    selection.whole_story();
    EXPECT_EQ(selection.text(), "one 1\rtwo [x]\r");
}

TEST_F(ReplaceTest, ParagraphMarksGetALineBreakAfterThemWithSpecialCodes) {
    fs::path dot = write_template(TemplateBuilder().paragraph("a").paragraph("b").body_xml(
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>c1</w:t></w:r></w:p><w:p/></w:tc></w:tr></w:tbl>").paragraph("d"));
    Application app(options());
    Document doc = app.documents().add(dot);
    FindRequest r{"^p", "^p^l", ReplaceMode::All};
    r.wrap = Wrap::Continue;
    r.special_codes = true;
    EXPECT_TRUE(app.selection().find().execute(r));
    // the mark that ends a table cell is not a paragraph mark
    EXPECT_EQ(doc.text(), "a\r\vb\r\vc1\r\v\rd\r");

    FindRequest across{"a^pb", "", ReplaceMode::All};
    across.special_codes = true;
    // A search text with "^p" followed by more text is refused rather than matched.
    EXPECT_THROW(app.selection().find().execute(across), AutomationError);
}

TEST_F(ReplaceTest, RefusedRequestsRaiseAutomationErrors) {
    fs::path dot = write_template(TemplateBuilder().paragraph("x"));
    Application app(options());
    app.documents().add(dot);
    View view = app.active_window().active_pane().view();
    struct Case {
        std::function<void()> call;
        ErrorNumber number;
    };
    // Each refused call must raise an AutomationError with that number. Here the selection is a
    // bare insertion point in a one-paragraph letter.
    std::vector<Case> cases = {
        {[&] { FindRequest r{"x"}; r.match_wildcards = true; app.selection().find().execute(r); },
         ErrorNumber::CommandFailed},
        {[&] { FindRequest r{"x"}; r.forward = false; app.selection().find().execute(r); },
         ErrorNumber::CommandFailed},
        {[&] { view.set_seek_view(7L); }, ErrorNumber::NotAvailable},
        {[&] { view.set_seek_view(11L); }, ErrorNumber::ValueOutOfRange},
        {[&] { app.selection().copy(); }, ErrorNumber::NotAvailable},
        {[&] { app.selection().paste(); }, ErrorNumber::NotAvailable},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            cases[i].call();
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), static_cast<int32_t>(cases[i].number)) << e.what();
        }
    }
}

// A part that several relationships name (or the main part named as a header too) is one
// story's text once: replacing in it does not meet the same text again, already changed.
TEST_F(ReplaceTest, APartNamedByMoreThanOneRelationshipIsReplacedOnce) {
    const fs::path plain = write_template(TemplateBuilder().paragraph("Dear [name]").footer("Page of [name]"), "plain.dot");
    // The original relationships are kept, so each case only adds one relationship to them.
    const std::string rels = read_entry(plain, "word/_rels/document.xml.rels");
    const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const struct {
        const char* name;
        std::string extra;
        const char* headers;
    } cases[] = {
        {"footer named twice", "<Relationship Id=\"rIdAgain\" Type=\"" + kRel + "footer\" Target=\"footer1.xml\"/>", ""},
        {"footer named as a header", "<Relationship Id=\"rIdAgain\" Type=\"" + kRel + "header\" Target=\"footer1.xml\"/>", ""},
        {"main part named as a footer", "<Relationship Id=\"rIdAgain\" Type=\"" + kRel + "footer\" Target=\"document.xml\"/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = rels;
        // The extra relationship goes in just before the closing tag.
        changed.insert(changed.rfind("</Relationships>"), c.extra);
        const fs::path dot = path("twice.dot");
        // Each case starts again from a fresh copy of the plain template.
        fs::copy_file(plain, dot, fs::copy_options::overwrite_existing);
        int error = 0;
        zip_t* archive = zip_open(dot.c_str(), 0, &error);
        ASSERT_NE(archive, nullptr);
        // ZIP_FL_OVERWRITE replaces the existing relationships entry instead of adding a second
        // one. zip_close writes the change and must return 0.
        zip_file_add(archive, "word/_rels/document.xml.rels",
                     zip_source_buffer(archive, changed.data(), changed.size(), 0), ZIP_FL_OVERWRITE);
        ASSERT_EQ(zip_close(archive), 0);

        Application app(options());
        Document doc = app.documents().add(dot);
        // The value holds the placeholder. One replacement per part gives "Ann [name] Smith"
        // exactly once in each story.
        replace_everywhere(app, "[name]", "Ann [name] Smith");
        EXPECT_EQ(doc.text(Story::Main), "Dear Ann [name] Smith\r");
        // Headers stay empty even when a relationship names the footer, or the main part, as a
        // header or footer again.
        EXPECT_EQ(doc.text(Story::Headers), c.headers);
        EXPECT_EQ(doc.text(Story::Footers), "Page of Ann [name] Smith\r");
        doc.save_as(path("out.docx"));
        // Saving and reopening keeps the footer replaced once.
        EXPECT_EQ(app.documents().open(path("out.docx")).text(Story::Footers), "Page of Ann [name] Smith\r");
    }
}

}  // namespace
}  // namespace docauto::test
