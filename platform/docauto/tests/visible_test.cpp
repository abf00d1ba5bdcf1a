// Making the application visible: the letter is written whole to the work folder and handed to
// the desktop; a real word processor opens it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "os/process.h"
#include "support.h"

namespace docauto::test {
namespace {

namespace fs = std::filesystem;

// Sorting makes listings comparable regardless of directory order; a folder that does not exist
// makes directory_iterator throw.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class VisibleTest : public DocautoTest {};

TEST_F(VisibleTest, EachLetterGetsANewFileInTheWorkFolderAndIsOpened) {
    fs::path dot = write_template(TemplateBuilder().paragraph("Dear [name]"), "Welcome.dot");
    fs::create_directories(path("letters"));
    // "Welcome 1.docx" is already taken, so the letters are numbered after the template's stem
    // from the next free number. Ann gets "Welcome 2.docx" and Bob gets "Welcome 3.docx", and the
    // earlier file keeps its contents.
    write_file(path("letters") / "Welcome 1.docx", "an earlier letter");

    for (const char* name : {"Ann", "Bob"}) {
        // Each letter uses a new application. Nothing is opened until set_visible(true), which is
        // why visible() is false before it.
        Application app(options());
        app.documents().add(dot);
        replace_everywhere(app, "[name]", name);
        EXPECT_FALSE(app.visible());
        app.set_visible(true);
        app.activate();
        EXPECT_TRUE(app.visible());
    }
    ASSERT_EQ(opener_.opened.size(), 2u);
    EXPECT_EQ(opener_.opened[0], (path("letters") / "Welcome 2.docx").string());
    EXPECT_EQ(opener_.opened[1], (path("letters") / "Welcome 3.docx").string());
    EXPECT_EQ(files_in(path("letters")),
              (std::vector<std::string>{"Welcome 1.docx", "Welcome 2.docx", "Welcome 3.docx"}));
    std::ifstream earlier(path("letters") / "Welcome 1.docx");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier letter");

    Application reader(options());
    // A second application reads the last letter back; its paragraph text ends with "\r".
    EXPECT_EQ(reader.documents().open(opener_.opened[1]).text(), "Dear Bob\r");
}

TEST_F(VisibleTest, FailuresLeaveNoHalfWrittenLetter) {
    fs::path dot = write_template(TemplateBuilder().paragraph("x"));
    {
        // A plain file named "blocked" makes the letters folder beneath it impossible to create,
        // so saving fails with SaveFailed and the opener is never called.
        write_file(path("blocked"), "a file where the folder should be");
        Application app({path("blocked") / "letters", &opener_});
        app.documents().add(dot);
        try {
            app.set_visible(true);
            // Reached only if set_visible returned instead of throwing.
            ADD_FAILURE();
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.is(ErrorNumber::SaveFailed)) << e.what();
        }
        EXPECT_TRUE(opener_.opened.empty());
    }
    if (::geteuid() != 0) {  // root writes into a read-only folder anyway
        fs::create_directories(path("readonly"));
        // The owner can list this folder but not write to it, so saving must fail and leave the
        // folder empty.
        fs::permissions(path("readonly"), fs::perms::owner_read | fs::perms::owner_exec);
        Application app({path("readonly"), &opener_});
        app.documents().add(dot);
        EXPECT_THROW(app.set_visible(true), AutomationError);
        EXPECT_TRUE(files_in(path("readonly")).empty());
        // Write permission is given back so that TearDown can delete the folder.
        fs::permissions(path("readonly"), fs::perms::owner_all);
    }
    {
        // Here the opener refuses. The error is OpenFailed and names the file, while the letter,
        // already written whole, stays in the folder. Its name, "letter 1.docx", comes from the
        // default template name "letter.dot".
        opener_.answer = false;
        Application app(options());
        app.documents().add(dot);
        try {
            app.set_visible(true);
            ADD_FAILURE();
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.is(ErrorNumber::OpenFailed));
            EXPECT_NE(e.description().find("letter 1.docx"), std::string::npos) << e.description();
        }
        EXPECT_EQ(files_in(path("letters")), std::vector<std::string>{"letter 1.docx"});
    }
}

// Sets an environment variable (or removes it) for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because a later setenv may invalidate the pointer
        // that getenv returned. A null value removes the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object.
    const char* name_;
    std::optional<std::string> old_;
};

// Without a home the letters fall back to the shared temporary folder, where anyone may have
// put a folder or a link first: letters go only into a private folder of this user.
// Letters hold the names of the people they are written to: under the user's cache their
// folders (and the folder of ours above them) are private and the letters readable by the user
// alone, whatever the umask; a folder of ours left open by an earlier version is closed.
TEST_F(VisibleTest, LettersUnderTheUsersCacheArePrivate) {
    fs::path dot = write_template(TemplateBuilder().paragraph("Dear [name]"), "Welcome.dot");
    const fs::path cache = path("cache");
    ScopedVariable cache_home("XDG_CACHE_HOME", cache.c_str());
    // Under a umask of 022, folders would get 0755 and files 0644. Seeing 0700 and 0600 therefore
    // shows that the modes are set explicitly. The previous mask is restored at the end.
    const mode_t mask = ::umask(022);
    const auto mode_of = [](const fs::path& p) {
        struct stat info {};
        // lstat reports a link itself rather than its target; a failed call gives 07777, which
        // none of the expected modes match.
        return ::lstat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
    };
    for (const bool open_before : {false, true}) {
        SCOPED_TRACE(open_before ? "folders left open before" : "no folders yet");
        fs::remove_all(cache);
        if (open_before) {
            // On the second pass the folders already exist with 0755 and 0775, and they must be
            // tightened to 0700.
            fs::create_directories(cache / "corvane/letters");
            ::chmod((cache / "corvane").c_str(), 0755);
            ::chmod((cache / "corvane/letters").c_str(), 0775);
        }
        // An empty folder option makes the application choose the place itself, which here is
        // under XDG_CACHE_HOME.
        Application app({{}, &opener_});
        app.documents().add(dot);
        app.set_visible(true);
        ASSERT_EQ(opener_.opened.size(), 1u);
        EXPECT_EQ(fs::path(opener_.opened[0]), cache / "corvane/letters/Welcome 1.docx");
        EXPECT_EQ(mode_of(cache / "corvane"), 0700u);
        EXPECT_EQ(mode_of(cache / "corvane/letters"), 0700u);
        EXPECT_EQ(mode_of(opener_.opened[0]), 0600u);
        // Clearing the record lets the next pass again expect exactly one opened letter.
        opener_.opened.clear();
    }
    ::umask(mask);
}

TEST_F(VisibleTest, LettersInTheSharedTemporaryFolderStayPrivate) {
    fs::path dot = write_template(TemplateBuilder().paragraph("Dear [name]"));
    const fs::path shared = path("tmp"), trap = path("trap");
    fs::create_directories(shared);
    fs::create_directories(trap);
    // With HOME and XDG_CACHE_HOME both unset, letters fall back to TMPDIR, which points at a
    // folder the test controls.
    ScopedVariable no_home("HOME", nullptr), no_cache("XDG_CACHE_HOME", nullptr), tmp("TMPDIR", shared.c_str());
    const std::string uid = std::to_string(::geteuid());
    // Both names are planted in each case, so a trap is waiting whichever of them is used.
    const std::vector<std::string> names = {"corvane-letters", "corvane-letters-" + uid};

    {
        SCOPED_TRACE("nothing planted");
        Application app({{}, &opener_});
        app.documents().add(dot);
        app.set_visible(true);
        ASSERT_EQ(opener_.opened.size(), 1u);
        struct stat folder {};
        ASSERT_EQ(::lstat(fs::path(opener_.opened[0]).parent_path().c_str(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_uid, ::geteuid());
        EXPECT_EQ(folder.st_mode & 077, 0u);
        // The folder is removed so that the planted cases below start with nothing left from this
        // run.
        fs::remove_all(fs::path(opener_.opened[0]).parent_path());
        opener_.opened.clear();
    }
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a link to another folder", [&](const fs::path& at) { fs::create_directory_symlink(trap, at); }},
        {"a folder open to everyone", [](const fs::path& at) {
             fs::create_directory(at);
             ::chmod(at.c_str(), 0777);
             // Run as root, the folder would otherwise belong to the running user, so it is given
             // another owner to keep it foreign.
             if (::geteuid() == 0) (void)::chown(at.c_str(), 65534, 65534);  // nobody's
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : names) c.plant(shared / name);
        Application app({{}, &opener_});
        app.documents().add(dot);
        // Throwing is allowed only as SaveFailed. Whether or not it throws, nothing may reach the
        // trap or a planted folder, and nothing may be opened.
        try {
            app.set_visible(true);
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.is(ErrorNumber::SaveFailed)) << e.what();
        }
        EXPECT_TRUE(files_in(trap).empty());
        for (const std::string& name : names) {
            // is_directory follows links, so a planted link is listed too; its listing is the
            // trap's.
            if (fs::is_directory(shared / name)) {
                EXPECT_TRUE(files_in(shared / name).empty()) << name;
            }
        }
        EXPECT_TRUE(opener_.opened.empty());
        for (const std::string& name : names) fs::remove_all(shared / name);
        opener_.opened.clear();
    }
}

bool soffice_available() {
    // Only these two folders are searched, not PATH; when neither holds soffice, the test is
    // skipped.
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / "soffice")) return true;
    return false;
}

TEST_F(VisibleTest, ALetterOpensInARealWordProcessor) {
    if (!soffice_available()) GTEST_SKIP() << "soffice is not installed";
    fs::path insert = path("insert.docx");
    // The inserted document carries a paragraph, a table and an inline picture with its image
    // part, and all of these must survive being copied into the letter.
    TemplateBuilder()
        .paragraph("Inserted paragraph")
        .body_xml("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>in a cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")
        .body_xml(picture_paragraph_xml("rIdPic"))
        .image("rIdPic", "dot.png", "image/png", tiny_png())
        .save(insert, PackageKind::Document);
    fs::path dot = write_template(TemplateBuilder()
                                      .body_xml("<w:p><w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r><w:r><w:rPr>"
                                                "<w:b/></w:rPr><w:t>[na</w:t></w:r><w:r><w:t>me]</w:t></w:r></w:p>")
                                      .paragraph("[unformatted_file_name]")
                                      .header("Header [name]")
                                      .footer("Footer [name]")
                                      .declare_macro("SetParameters"));
    Application app(options());
    app.documents().add(dot);
    // The letter's selection is taken before the insert is opened; afterwards app.selection()
    // gives the insert's selection, which is the one copied from.
    Selection letter = app.selection();
    app.documents().open(insert);
    Selection source = app.selection();
    source.whole_story();
    source.copy();
    app.active_document().close();
    // The placeholder paragraph is emptied through the letter's selection, and that selection then
    // receives the copied story.
    FindRequest r{"[unformatted_file_name]", "", ReplaceMode::All};
    r.wrap = Wrap::Continue;
    letter.find().execute(r);
    letter.paste();
    // The value contains ', & and <, and it must appear in the converted text exactly as given.
    replace_everywhere(app, "[name]", "O'Neil & <Sons>");
    // Runs the macro the template declares, with three strings and a long, before the letter is
    // written.
    app.run("SetParameters", {MacroArgument("DSN=x;PWD=y"), MacroArgument("update"), MacroArgument("doc"), MacroArgument(0L)});
    app.set_visible(true);
    ASSERT_EQ(opener_.opened.size(), 1u);

    fs::path out = path("converted");
    // A profile folder inside the test folder keeps the conversion apart from the user's own
    // profile.
    std::string profile = "-env:UserInstallation=file://" + path("profile").string();
    for (const char* format : {"pdf", "txt:Text"}) {
        // UntilEnd waits for each conversion to finish. Each output is named after the letter,
        // giving "letter 1.pdf" and "letter 1.txt" in the converted folder.
        os::ProcessOutcome outcome = os::start_process(
            {"soffice", profile, "--headless", "--convert-to", format, "--outdir", out.string(), opener_.opened[0]},
            os::WaitMode::UntilEnd);
        ASSERT_EQ(outcome.error, 0);
        ASSERT_EQ(outcome.exit_code, 0);
    }
    std::ifstream pdf(out / "letter 1.pdf", std::ios::binary);
    std::string head(4, '\0');
    pdf.read(head.data(), 4);
    // Only the opening bytes of the PDF are checked; the text conversion is what proves the
    // content.
    EXPECT_EQ(head, "%PDF");
    std::ifstream txt(out / "letter 1.txt");
    std::string text((std::istreambuf_iterator<char>(txt)), {});
    EXPECT_NE(text.find("Dear O'Neil & <Sons>"), std::string::npos) << text;
    EXPECT_NE(text.find("Inserted paragraph"), std::string::npos) << text;
    EXPECT_NE(text.find("in a cell"), std::string::npos) << text;
}

}  // namespace
}  // namespace docauto::test
