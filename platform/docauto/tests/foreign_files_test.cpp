// Files from outside that are not what they should be: a pipe, a device or a huge file as a
// template or a document to insert is refused before it is read; a document to insert holding
// binary data is refused; a template that names the WordprocessingML namespace by another prefix
// is read by its namespace.
#include <sys/stat.h>
#include <zip.h>
#include <unistd.h>

#include <fstream>

#include "support.h"

namespace docauto::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWord = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The package with each XML part passed through `rewrite`.
void rewrite_package(const fs::path& from, const fs::path& to, const std::function<std::string(std::string)>& rewrite) {
    int error = 0;
    zip_t* in = zip_open(from.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(in, nullptr);
    std::vector<std::pair<std::string, std::string>> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
        const std::string name = zip_get_name(in, static_cast<zip_uint64_t>(i), 0);
        std::string data = read_entry(from, name);
        if (name.rfind("word/", 0) == 0 && name.find("_rels") == std::string::npos) data = rewrite(data);
        entries.emplace_back(name, std::move(data));
    }
    zip_discard(in);
    zip_t* out = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(out, nullptr);
    for (const auto& [name, data] : entries)
        zip_file_add(out, name.c_str(), zip_source_buffer(out, data.data(), data.size(), 0), 0);
    ASSERT_EQ(zip_close(out), 0);
}

class ForeignFilesTest : public DocautoTest {
protected:
    void expect_refused(const std::function<void()>& open, ErrorNumber number, const std::string& says) {
        try {
            open();
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.is(number)) << e.number() << " " << e.description();
            EXPECT_NE(e.description().find(says), std::string::npos) << e.description();
        }
    }
};

TEST_F(ForeignFilesTest, OnlyRegularFilesOfALetterSizeAreRead) {
    ASSERT_EQ(::mkfifo(path("pipe.dot").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
    // A sparse file just over the limit takes no room on the disk.
    {
        std::ofstream(path("huge.txt")).put('x');
        fs::resize_file(path("huge.txt"), 100u * 1024 * 1024 + 1);
        fs::copy_file(path("huge.txt"), path("huge.dot"));
    }
    Application app(options());
    const struct {
        std::string file;
        bool as_template;
        std::string says;
    } cases[] = {
        {path("pipe.dot"), true, "is not a regular file"},
        {path("pipe.txt"), false, "is not a regular file"},
        {"/dev/zero", false, "is not a regular file"},
        {"/dev/zero", true, "is not a regular file"},
        {path("huge.txt"), false, "is larger than 100 MB"},
        {path("huge.dot"), true, "is larger than 100 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expect_refused([&] { c.as_template ? (void)app.documents().add(c.file) : (void)app.documents().open(c.file); },
                       ErrorNumber::CannotOpenFile, c.says);
    }
    EXPECT_EQ(app.documents().count(), 0u);
}

TEST_F(ForeignFilesTest, ADocumentOfBinaryDataIsRefusedAndTextIsRead) {
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x0E\0\0\x01\x03\0\x01\0\0\0", 10);
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    write_file(path("page.tif"), tiff);
    write_file(path("data.bin"), bytes);
    write_file(path("report.pdf"), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Length 3 >>\nstream\n\x01\x02\x03\nendstream");
    Application app(options());
    for (const char* name : {"page.tif", "data.bin", "report.pdf"}) {
        SCOPED_TRACE(name);
        expect_refused([&] { app.documents().open(path(name)); }, ErrorNumber::NotADocument,
                       "is neither a text file nor a Word document");
    }
    EXPECT_EQ(app.documents().count(), 0u);

    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } texts[] = {
        {"notes.txt", "Line one\there\r\nLine two\f\n", "Line one\there\rLine two\f\r"},
        {"wide.txt", std::string("\xFF\xFEH\0i\0\r\0\n\0", 10), "Hi\r"},
        {"latin.txt", "caf\xE9\x1A", "caf\xC3\xA9\r"},  // the end-of-file mark is no text
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        write_file(path(t.name), t.bytes);
        Document doc = app.documents().open(path(t.name));
        EXPECT_EQ(doc.text(), t.text);
        doc.close();
    }
}

TEST_F(ForeignFilesTest, ATemplateIsReadByItsNamespaceWhateverItsPrefix) {
    const fs::path plain = write_template(
        TemplateBuilder().paragraph("Dear [name],").header("To [name]").footer("Page of [name]"), "plain.dot");
    const struct {
        const char* name;
        std::function<std::string(std::string)> rewrite;
    } variants[] = {
        {"another prefix",
         [](std::string xml) {
             xml = replaced(xml, "xmlns:w=", "xmlns:ns0=");
             xml = replaced(xml, "<w:", "<ns0:");
             xml = replaced(xml, "</w:", "</ns0:");
             return replaced(xml, " w:", " ns0:");
         }},
        {"the default namespace for elements, a prefix for attributes, and w for another namespace",
         [](std::string xml) {
             xml = replaced(xml, std::string("xmlns:w=\"") + kWord + "\"",
                            std::string("xmlns=\"") + kWord + "\" xmlns:x=\"" + kWord +
                                "\" xmlns:w=\"urn:example:other\"");
             xml = replaced(xml, "<w:", "<");
             xml = replaced(xml, "</w:", "</");
             xml = replaced(xml, " w:", " x:");
             // An element of the other namespace under the prefix w: not part of the text.
             return replaced(xml, "<t>", "<w:note>aside</w:note><t>");
         }},
        {"another prefix, and an attribute whose name begins with its colon",
         [](std::string xml) {
             xml = replaced(xml, "xmlns:w=", "xmlns:ns0=");
             xml = replaced(xml, "<w:", "<ns0:");
             xml = replaced(xml, "</w:", "</ns0:");
             xml = replaced(xml, " w:", " ns0:");
             // Without its colon the name would begin with a digit, which XML does not allow.
             return replaced(xml, "<ns0:body", "<ns0:body :1gutter=\"0\"");
         }},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        const fs::path dot = path("rewritten.dot");
        rewrite_package(plain, dot, v.rewrite);
        ASSERT_EQ(read_entry(dot, "word/document.xml").find("<w:p"), std::string::npos);
        Application app(options());
        Document doc = app.documents().add(dot);
        replace_everywhere(app, "[name]", "Ann");
        EXPECT_EQ(doc.text(Story::Main), "Dear Ann,\r");
        EXPECT_EQ(doc.text(Story::Headers), "To Ann\r");
        EXPECT_EQ(doc.text(Story::Footers), "Page of Ann\r");
        doc.save_as(path("letter.docx"));
        pugi::xml_document body;
        load_part(path("letter.docx"), "word/document.xml", body);
        std::string text;
        for (pugi::xpath_node t : body.select_nodes("//w:t")) text += t.node().text().get();
        EXPECT_EQ(text, "Dear Ann,");
        EXPECT_STREQ(body.document_element().attribute("xmlns:w").value(), kWord);
        // The letter opens again as a document.
        EXPECT_EQ(app.documents().open(path("letter.docx")).text(), "Dear Ann,\r");
        app.quit();
    }
}

// A part that uses the prefix w without declaring it is read as Word, as a part is in which the
// word namespace is named nowhere else; the letter made from it opens again with its text.
TEST_F(ForeignFilesTest, AnUndeclaredPrefixWIsReadAsWordWhereverTheNamespaceIsNamed) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"the namespace named nowhere", "Dear [name],"},
        {"the namespace named in the text", std::string("Dear [name], see ") + kWord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path plain = write_template(TemplateBuilder().paragraph(c.text), "plain.dot");
        const fs::path dot = path("undeclared.dot");
        rewrite_package(plain, dot,
                        [](std::string xml) { return replaced(xml, std::string(" xmlns:w=\"") + kWord + "\"", ""); });
        ASSERT_EQ(read_entry(dot, "word/document.xml").find("xmlns:w="), std::string::npos);
        const std::string expected = replaced(c.text, "[name]", "Ann") + "\r";
        Application app(options());
        Document doc = app.documents().add(dot);
        replace_everywhere(app, "[name]", "Ann");
        EXPECT_EQ(doc.text(Story::Main), expected);
        doc.save_as(path("letter.docx"));
        EXPECT_EQ(app.documents().open(path("letter.docx")).text(), expected);
        app.quit();
    }
}

// A part the reader cannot unpack (encrypted, or packed with a method it does not know) could
// not be copied into the letter either: the file is refused when it is opened, before a merge
// runs, not when the letter is written at its end.
TEST_F(ForeignFilesTest, APackageWithAPartThatCannotBeUnpackedIsRefusedOnOpening) {
    const fs::path plain = write_template(TemplateBuilder().paragraph("Dear [name]"), "plain.dotx");
    const std::string extra = "<?xml version=\"1.0\"?><Properties/>";
    const auto with_extra_part = [&](const fs::path& to, bool encrypted) {
        fs::copy_file(plain, to, fs::copy_options::overwrite_existing);
        int error = 0;
        zip_t* archive = zip_open(to.c_str(), 0, &error);
        ASSERT_NE(archive, nullptr);
        const zip_int64_t index = zip_file_add(archive, "docProps/app.xml",
                                               zip_source_buffer(archive, extra.data(), extra.size(), 0), 0);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (encrypted) {
            ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, "secret"), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    };
    // The stored part's method field, in its local and its central header, set to one no
    // reader knows.
    const auto unknown_method = [&](const fs::path& file) {
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string name = "docProps/app.xml";
        int patched = 0;
        for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
            if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0) bytes[at - 46 + 10] = 97, ++patched;
            if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0) bytes[at - 30 + 8] = 97, ++patched;
        }
        ASSERT_EQ(patched, 2);
        write_file(file, bytes);
    };
    with_extra_part(path("encrypted.dot"), true);
    with_extra_part(path("unknown.dot"), false);
    unknown_method(path("unknown.dot"));
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"encrypted.dot", "its part \"docProps/app.xml\" cannot be read (it is encrypted)"},
        {"unknown.dot", "its part \"docProps/app.xml\" cannot be read (it is packed with an unknown compression method)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Application app(options());
        expect_refused([&] { app.documents().add(path(c.file)); }, ErrorNumber::CorruptFile, c.says);
        expect_refused([&] { app.documents().open(path(c.file)); }, ErrorNumber::CorruptFile, c.says);
        EXPECT_EQ(app.documents().count(), 0u);
    }
    // The same part, readable, opens.
    with_extra_part(path("readable.dot"), false);
    Application app(options());
    EXPECT_EQ(app.documents().add(path("readable.dot")).text(), "Dear [name]\r");
}

}  // namespace
}  // namespace docauto::test
