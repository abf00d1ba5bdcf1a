/*
 * Test helpers for the docauto suite. Each fixture gets a fresh temporary folder that is deleted
 * after the test, and templates are saved into it. Saved packages are read back with libzip:
 * read_entry supplies load_part, which parses an entry into a pugixml document that bold_text can
 * query. replace_everywhere drives the application's find and replace, repeating one request over
 * several seek views.
 */
#include "support.h"

#include <zip.h>

#include <cstdlib>
#include <fstream>

namespace docauto::test {

namespace fs = std::filesystem;

void DocautoTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "docauto-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX inside the buffer itself, so afterwards pattern holds
    // the created folder's name; if it fails, the assertion leaves SetUp before dir_ is set.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void DocautoTest::TearDown() {
    std::error_code ec;
    // The error_code overload keeps a folder that cannot be removed from throwing out of TearDown.
    fs::remove_all(dir_, ec);
}

fs::path DocautoTest::write_template(const TemplateBuilder& builder, const std::string& name) {
    fs::path p = dir_ / name;
    builder.save(p);
    return p;
}

std::string read_entry(const fs::path& zip_path, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(zip_path.c_str(), ZIP_RDONLY, &error);
    // An archive that will not open and an entry that is not there both give "", and so does an
    // entry that is empty, so callers cannot tell these apart.
    if (!archive) return "";
    std::string data;
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
        char buffer[8192];
        // zip_fread returns 0 at the end and -1 on error, so the loop stops in either case,
        // keeping whatever bytes were read before an error.
        zip_int64_t got;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<size_t>(got));
        zip_fclose(file);
    }
    // The archive was opened read-only, so zip_discard only closes it and writes nothing.
    zip_discard(archive);
    return data;
}

bool has_entry(const fs::path& zip_path, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(zip_path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return false;
    // zip_name_locate gives the entry's index or -1; flags 0 asks for an exact, case-sensitive
    // name.
    bool found = zip_name_locate(archive, name.c_str(), 0) >= 0;
    zip_discard(archive);
    return found;
}

void load_part(const fs::path& zip, const std::string& name, pugi::xml_document& doc) {
    std::string text = read_entry(zip, name);
    // A part that reads as "" is reported as missing. These fatal assertions return from load_part
    // only, while the test itself records the failure.
    ASSERT_FALSE(text.empty()) << name << " missing in " << zip;
    // parse_ws_pcdata_single keeps a whitespace-only text node when it is an element's only child,
    // so a w:t holding just " " keeps its space.
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
        << name << " is not well formed";
}

std::string write_file(const fs::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, and a failed write
    // is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

void replace_everywhere(Application& app, const std::string& placeholder, const std::string& value) {
    Selection selection = app.selection();
    Find find = selection.find();
    View view = app.active_window().active_pane().view();
    FindRequest request;
    request.text = placeholder;
    request.replacement = value;
    request.replace = ReplaceMode::All;
    request.wrap = Wrap::Continue;
    request.match_case = true;
    find.execute(request);
    // The selection goes to the start of the story before the view is switched. The same request
    // then runs once for each seek value, in this order, and the view is left at seek 0.
    selection.home_key(Unit::Story);
    for (long seek : {9L, 10L, 5L, 2L}) {
        view.set_seek_view(seek);
        find.execute(request);
    }
    view.set_seek_view(0L);
}

std::string bold_text(const pugi::xml_document& part) {
    std::string text;
    // pugixml matches the "w:" prefix literally, so the part must use that prefix. Runs join in
    // document order: runs "Dear ", bold "[na" and "me]" give "[na".
    for (pugi::xpath_node t : part.select_nodes("//w:r[w:rPr/w:b]/w:t")) text += t.node().text().get();
    return text;
}

std::string tiny_png() {
    // The length is passed explicitly because the bytes include "\x00", where the const char*
    // constructor would stop.
    return std::string(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63"
        "\xfc\xcf\xc0\x50\x0f\x00\x04\x85\x01\x80\x84\xa9\x8c\x21\x00\x00\x00\x00\x49\x45\x4e\x44"
        "\xae\x42\x60\x82",
        70);
}

std::string picture_paragraph_xml(const std::string& id) {
    // id is spliced into the attribute unescaped, so it must be a plain relationship id, such as
    // "rIdPic", that matches the id given to the image part.
    return "<w:p><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
           "<wp:extent cx=\"95250\" cy=\"95250\"/><wp:docPr id=\"1\" name=\"Picture 1\"/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"dot.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"" + id + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
           "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"95250\" cy=\"95250\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
           "</a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

}  // namespace docauto::test
