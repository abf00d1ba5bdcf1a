// Templates and documents coming in: what is accepted, and the error each bad file gets.
#include <zip.h>

#include <functional>
#include <tuple>

#include "support.h"

namespace docauto::test {
namespace {

namespace fs = std::filesystem;

// A zip holding exactly the given entries.
std::string make_zip(const fs::path& path, const std::map<std::string, std::string>& entries) {
    int error = 0;
    // ZIP_TRUNCATE empties an existing file of the same name, so a case can reuse a path.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        // With freep 0 the buffers are not taken over by libzip. They are read at zip_close, so
        // the map's strings must stay alive until then, which holds because the map outlives the
        // call.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_file_add(archive, name.c_str(), source, 0);
    }
    zip_close(archive);
    // Returns the archive path as a string. Entries go in map order, which is sorted by name.
    return path.string();
}

// A content-types part with only an override naming /word/document.xml as a template's main part.
// The zip cases add it so that only the part under test is wrong.
const char* kTypesWithMain =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
    "wordprocessingml.template.main+xml\"/></Types>";

class LoadTest : public DocautoTest {};

TEST_F(LoadTest, BadTemplatesGetClearErrors) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        ErrorNumber number;
        std::string says;
    };
    // Each case builds its file under its own name, then expects that error number and a
    // description containing the given substring.
    std::vector<Case> cases = {
        {"missing.dot", [](const fs::path&) {}, ErrorNumber::FileNotFound, "could not be found"},
        {"old.dot",
         [](const fs::path& p) { write_file(p, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0')); },
         ErrorNumber::BinaryFormat,
         "is a binary Word 97-2003 template; open it in a word processor and save it as Word Template "
         "(.dotx), keeping the name \"old.dot\""},
        {"broken.dot", [](const fs::path& p) { write_file(p, "PK\x03\x04 this is not really a zip archive"); },
         ErrorNumber::CorruptFile, "is damaged"},
        {"nomain.dot",
         [](const fs::path& p) { make_zip(p, {{"[Content_Types].xml", kTypesWithMain}}); },
         ErrorNumber::NotADocument, "has no document.xml"},
        {"notypes.dot", [](const fs::path& p) { make_zip(p, {{"word/document.xml", "<w:document/>"}}); },
         ErrorNumber::NotADocument, "[Content_Types].xml"},
        {"badxml.dot",
         [](const fs::path& p) {
             // The elements are never closed, so document.xml is not well-formed.
             make_zip(p, {{"[Content_Types].xml", kTypesWithMain}, {"word/document.xml", "<w:document><w:body>"}});
         },
         ErrorNumber::CorruptFile, "not well-formed XML"},
        // A run with elements inside: read as its first piece of text, it was saved whole, and
        // the letter written did not read as the letter merged.
        {"markupintext.dot",
         [](const fs::path& p) {
             // A w:jc element sits inside w:t, between two pieces of text, so the run's text is
             // not a single text node.
             make_zip(p, {{"[Content_Types].xml", kTypesWithMain},
                          {"word/document.xml",
                           "<w:document><w:body><w:p><w:r><w:t>Dear [name]\t\t<w:jc w:val=\"start\"/>more</w:t>"
                           "</w:r></w:p></w:body></w:document>"}});
         },
         ErrorNumber::CorruptFile, "has markup inside a text run (w:t)"},
        {"text.dot", [](const fs::path& p) { write_file(p, "Dear [name],\n"); }, ErrorNumber::NotADocument,
         "Office Open XML template"},
        {"rich.dot", [](const fs::path& p) { write_file(p, "{\\rtf1\\ansi Dear}"); }, ErrorNumber::NotADocument,
         "RTF"},
        {"folder.dot", [](const fs::path& p) { fs::create_directory(p); }, ErrorNumber::CannotOpenFile, "folder"},
    };
    // One Application serves all cases, so the count check below also shows that no failed add
    // left a document behind.
    Application app(options());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "missing.dot" this does nothing, so the add meets a path that does not exist.
        c.make(path(c.name));
        try {
            app.documents().add(path(c.name));
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            // number() returns an int32_t, so the enum is cast before comparing.
            EXPECT_EQ(e.number(), static_cast<int32_t>(c.number));
            EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
        }
    }
    // With no document open, asking for the selection raises an error as well.
    EXPECT_EQ(app.documents().count(), 0u);
    EXPECT_THROW(app.selection(), AutomationError);
}

TEST_F(LoadTest, DocumentsThatCannotBeOpenedSaySo) {
    // Same leading bytes as the binary template case, but under a document name, so the advice
    // names .docx instead of .dotx.
    write_file(path("old.doc"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
    // A four-byte file that must be reported as damaged.
    write_file(path("broken.docx"), "PK\x05\x06");
    Application app(options());
    for (auto [name, number, says] : {std::tuple{"old.doc", ErrorNumber::BinaryFormat, "save it as Word Document (.docx)"},
                                      std::tuple{"broken.docx", ErrorNumber::CorruptFile, "is damaged"},
                                      std::tuple{"absent.docx", ErrorNumber::FileNotFound, "could not be found"}}) {
        SCOPED_TRACE(name);
        try {
            app.documents().open(path(name));
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.is(number)) << e.number();
            EXPECT_NE(e.description().find(says), std::string::npos) << e.description();
        }
    }
}

// A comment, a processing instruction or a CDATA section inside a text run leaves its text in
// pieces. The run is its whole text: the placeholder in it is found and replaced, and the letter
// saved reads as the letter merged.
TEST_F(LoadTest, ARunInPiecesIsReadAsItsWholeText) {
    // The CDATA section's ", & co" is taken as literal text, so its & is not an entity. The
    // comment and the processing instruction add no text, leaving "[na" and "me]" to join.
    const std::string body =
        "<w:document><w:body><w:p><w:r><w:t>Dear <!-- a note -->[na<?x y?>me]<![CDATA[, & co]]></w:t></w:r></w:p>"
        "</w:body></w:document>";
    make_zip(path("pieces.dot"), {{"[Content_Types].xml", kTypesWithMain}, {"word/document.xml", body}});
    Application app(options());
    Document letter = app.documents().add(path("pieces.dot"));
    // Joined, the pieces form "[name]" whole, so the placeholder can be found across them.
    EXPECT_EQ(letter.text(), "Dear [name], & co\r");
    replace_everywhere(app, "[name]", "Ann");
    EXPECT_EQ(letter.text(), "Dear Ann, & co\r");
    letter.save_as(path("letter.docx"));
    EXPECT_EQ(app.documents().open(path("letter.docx")).text(), "Dear Ann, & co\r");
}

// A carriage return in a run's text (a reference in the file: a raw one reads as a line feed) is
// part of the text, and the letter saved reads back with it.
TEST_F(LoadTest, ACarriageReturnInARunStaysInTheLetterSaved) {
    const struct {
        const char* name;
        const char* run;
        const char* merged;
    } cases[] = {
        {"alone", "Dear&#13;[name]", "Dear\rAnn\r"},
        {"before a line feed", "Dear [name],&#13;&#10;yours", "Dear Ann,\r\nyours\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = std::string("<w:document><w:body><w:p><w:r><w:t>") + c.run +
                                 "</w:t></w:r></w:p></w:body></w:document>";
        // The same file name is rewritten each case, and ZIP_TRUNCATE drops the previous case's
        // archive.
        make_zip(path("return.dot"), {{"[Content_Types].xml", kTypesWithMain}, {"word/document.xml", body}});
        Application app(options());
        Document letter = app.documents().add(path("return.dot"));
        replace_everywhere(app, "[name]", "Ann");
        EXPECT_EQ(letter.text(), c.merged);
        letter.save_as(path("letter.docx"));
        EXPECT_EQ(app.documents().open(path("letter.docx")).text(), c.merged);
        // Each case uses a fresh Application and quits it at the end.
        app.quit();
    }
}

TEST_F(LoadTest, DocumentFromTemplateIsADocxAndTheTemplateStaysAsItWas) {
    fs::path dot = write_template(TemplateBuilder().paragraph("Hello [name]"));
    std::string before = read_entry(dot, "[Content_Types].xml");

    Application app(options());
    Document doc = app.documents().add(dot);
    // A document made from a template has a generated name and no full path until it is saved.
    EXPECT_EQ(doc.name(), "Document1");
    EXPECT_TRUE(doc.full_name().empty());
    doc.save_as(path("out.docx"));

    std::string types = read_entry(path("out.docx"), "[Content_Types].xml");
    // The saved file declares a document's main part, not a template's, while the template's own
    // content types stay byte-identical.
    EXPECT_NE(types.find("wordprocessingml.document.main+xml"), std::string::npos);
    EXPECT_EQ(types.find("template.main+xml"), std::string::npos);
    EXPECT_EQ(read_entry(dot, "[Content_Types].xml"), before);
    // Styles pass from the template into the saved document unchanged.
    EXPECT_EQ(read_entry(path("out.docx"), "word/styles.xml"), read_entry(dot, "word/styles.xml"));

    Document again = app.documents().open(path("out.docx"));
    // Nothing was replaced, so the reopened text still holds the placeholder.
    EXPECT_EQ(again.text(), "Hello [name]\r");
}

TEST_F(LoadTest, ActiveDocumentFollowsAddOpenAndClose) {
    fs::path dot = write_template(TemplateBuilder().paragraph("letter"));
    write_file(path("notes.txt"), "first line\r\nsecond\xE9 line\n");  // Windows-1252 e acute
    Application app(options());
    Document letter = app.documents().add(dot);
    Document notes = app.documents().open(path("notes.txt"));
    EXPECT_EQ(app.active_document().name(), "notes.txt");
    // Both "\r\n" and "\n" become the paragraph mark "\r", and the byte becomes its UTF-8 form.
    EXPECT_EQ(notes.text(), "first line\rsecond\xC3\xA9 line\r");

    notes.close();
    EXPECT_TRUE(notes.closed());
    // Closing the active document makes the remaining one active, and the count drops to one.
    EXPECT_EQ(app.active_document().name(), "Document1");
    EXPECT_EQ(app.documents().count(), 1u);
    try {
        // A Document handle outlives its close, but any use of it raises ObjectDeleted.
        notes.text();
        ADD_FAILURE();
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.is(ErrorNumber::ObjectDeleted));
    }

    // An empty path gives a blank document. Numbering goes on to "Document2", and its text is a
    // single paragraph mark.
    Document blank = app.documents().add("");
    EXPECT_EQ(blank.name(), "Document2");
    EXPECT_EQ(blank.text(), "\r");
    letter.activate();
    // activate moves the selection into that document.
    EXPECT_EQ(app.selection().document().name(), "Document1");

    app.quit();
    try {
        // After quit, even listing documents raises ServerUnavailable.
        app.documents();
        ADD_FAILURE();
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.is(ErrorNumber::ServerUnavailable));
    }
}

}  // namespace
}  // namespace docauto::test
