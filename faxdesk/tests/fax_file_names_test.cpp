#include <gtest/gtest.h>

#include <filesystem>

#include "automation/error.h"
#include "fax_file_names.h"
#include "test_support.h"

namespace {

using faxdesk::FaxFileNames;
using os_test::TempFolder;
using os_test::write_text;

// A system with short names: the program folder "Program Files" is also reached as "PROGRA~1",
// a link the test makes; the short form of anything under the long name is under the link.
faxdesk::ShortPathQuery ShortNamesOf(const std::string& longDir, const std::string& shortDir) {
    return [=](const std::string& path) -> std::optional<std::string> {
        if (!std::filesystem::exists(path)) return std::nullopt;
        if (path.rfind(longDir, 0) != 0) return path;
        return shortDir + path.substr(longDir.size());
    };
}

TEST(NewFaxFileName, CountsOnAndSkipsExistingFiles) {
    TempFolder dir;
    write_text(dir / "Fax0.fmf", "x");
    write_text(dir / "Fax1.fmf", "x");
    write_text(dir / "Fax2.fmf", "x");
    FaxFileNames names(dir.path() + "/");
    EXPECT_EQ(names.NewFaxFileName(), dir / "Fax3.fmf");
    // Not created in between: the next number all the same.
    EXPECT_EQ(names.NewFaxFileName(), dir / "Fax4.fmf");
    std::filesystem::create_directory(dir / "Fax5.fmf");  // a folder blocks the name too
    EXPECT_EQ(names.NewFaxFileName(), dir / "Fax6.fmf");
    EXPECT_EQ(names.FaxFileCounter(), 7);
}

TEST(NewFaxFileName, OverflowsPast32767AndStaysThere) {
    TempFolder dir;
    FaxFileNames names(dir.path());
    names.SetCounters(32766, 0);
    EXPECT_EQ(names.NewFaxFileName(), dir / "Fax32766.fmf");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            names.NewFaxFileName();
            FAIL() << "no overflow";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), "Overflow");
        }
    }
    EXPECT_EQ(names.FaxFileCounter(), 32767);
    // The print counter is a counter of its own.
    EXPECT_EQ(names.NewPrintFileName("fmf"), dir / "Fax0.fmf");
}

TEST(NewPrintFileName, OverflowsToo) {
    TempFolder dir;
    FaxFileNames names(dir.path());
    names.SetCounters(0, 32767);
    EXPECT_THROW(names.NewPrintFileName("fmf"), automation::Error);
}

TEST(NewPrintFileName, UsesTheShortFormOfAFolderWithBlanks) {
    TempFolder root;
    const std::string longDir = root / "Program Files/corvane/";
    std::filesystem::create_directories(longDir);
    write_text(longDir + "corvwire", "program");
    write_text(longDir + "Fax0.prn", "exists");
    std::filesystem::create_directory_symlink(root / "Program Files", root / "PROGRA~1");
    const std::string shortDir = root / "PROGRA~1/corvane/";

    FaxFileNames names(longDir, ShortNamesOf(longDir, shortDir));
    const std::string first = names.NewPrintFileName("prn");
    EXPECT_EQ(first, shortDir + "Fax1.prn");
    EXPECT_EQ(first.find(' '), std::string::npos);
    EXPECT_EQ(names.ShortProgramDirectory(), shortDir);
    EXPECT_EQ(names.NewPrintFileName("fmf"), shortDir + "Fax2.fmf");
}

TEST(NewPrintFileName, TrimsBlanksAroundTheWholeName) {
    TempFolder dir;
    write_text(dir / "program", "x");
    FaxFileNames names(dir.path(), [](const std::string& path) { return " " + path; });
    EXPECT_EQ(names.NewPrintFileName("fmf "), dir / "Fax0.fmf");
}

TEST(NewPrintFileName, WithoutAShortFormStaysInTheProgramFolderAndAsksAgain) {
    TempFolder dir;
    write_text(dir / "program", "x");
    int asked = 0;
    FaxFileNames names(dir.path(), [&](const std::string&) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    });
    EXPECT_EQ(names.NewPrintFileName("fmf"), dir / "Fax0.fmf");
    EXPECT_EQ(names.ShortProgramDirectory(), "");
    EXPECT_EQ(names.NewPrintFileName("fmf"), dir / "Fax1.fmf");
    EXPECT_EQ(asked, 2);
}

TEST(FaxFileNames, TheTwoKindsNeverHandOutTheSameName) {
    // The print names reach the folder through its short form, the fax names through its long
    // one; a name handed out by one is not handed out by the other, though neither was written.
    TempFolder root;
    const std::string longDir = root / "Program Files/";
    std::filesystem::create_directories(longDir);
    write_text(longDir + "corvwire", "program");
    std::filesystem::create_directory_symlink(root / "Program Files", root / "PROGRA~1");
    const std::string shortDir = root / "PROGRA~1/";
    FaxFileNames names(longDir, ShortNamesOf(longDir, shortDir));

    EXPECT_EQ(names.NewFaxFileName(), longDir + "Fax0.fmf");
    EXPECT_EQ(names.NewPrintFileName("fmf"), shortDir + "Fax1.fmf");
    EXPECT_EQ(names.NewFaxFileName(), longDir + "Fax2.fmf");
    EXPECT_EQ(names.NewPrintFileName("fmf"), shortDir + "Fax3.fmf");
    // Another extension is another name.
    EXPECT_EQ(names.NewPrintFileName("tif"), shortDir + "Fax4.tif");
    EXPECT_EQ(names.NewFaxFileName(), longDir + "Fax4.fmf");  // "Fax3.fmf" was handed out
}

TEST(FaxFileFolder, ProgramFolderWhenWritableElseThePrivateDataFolder) {
    TempFolder root;
    const std::string program = root.path() + "/bin/";
    const std::string xdg = root.path() + "/data";
    const std::string home = root.path() + "/home";
    // A writable program folder is used as it is, whatever the environment says.
    EXPECT_EQ(faxdesk::ChooseFaxFileFolder(program, true, xdg, home), program);
    EXPECT_FALSE(std::filesystem::exists(xdg));

    struct Case {
        const char* what;
        std::string xdgDataHome, home, folder;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", xdg, home, xdg + "/corvane/fax"},
        {"no XDG_DATA_HOME: ~/.local/share", "", home, home + "/.local/share/corvane/fax"},
        {"a relative XDG_DATA_HOME is ignored", "data", home, home + "/.local/share/corvane/fax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(faxdesk::ChooseFaxFileFolder(program, false, c.xdgDataHome, c.home), c.folder + "/");
        // The folder and the folder of ours above it.
        const std::filesystem::path folder(c.folder);
        for (const std::filesystem::path& made : {folder, folder.parent_path()})
            EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_all) << made;
    }
    // Existing folders that others could read are made private.
    for (const char* folder : {"/corvane", "/corvane/fax"})
        std::filesystem::permissions(xdg + folder, std::filesystem::perms::all);
    faxdesk::ChooseFaxFileFolder(program, false, xdg, home);
    for (const char* folder : {"/corvane", "/corvane/fax"})
        EXPECT_EQ(std::filesystem::status(xdg + folder).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all) << folder;
    // Nowhere to go: the program folder all the same (its writes fail with their own errors),
    // never a folder relative to the current one.
    EXPECT_EQ(faxdesk::ChooseFaxFileFolder(program, false, "", ""), program);
    write_text(root / "file", "x");
    EXPECT_EQ(faxdesk::ChooseFaxFileFolder(program, false, root.path() + "/file", home), program);
}

TEST(FaxFileNames, ProgramFolderIsTheRunningProgramsFolder) {
    const std::string dir = faxdesk::ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(dir + "faxdesk_tests"));
    EXPECT_EQ(faxdesk::NewFaxFileName().rfind(dir + "Fax", 0), 0u);
}

}  // namespace
