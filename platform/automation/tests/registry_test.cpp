/*
 * Checks the class registry kept in an INI file: lookups by ProgID or class identifier in any case
 * and with or without braces, replacing and removing classes, refusing bad entries, and reading
 * back control records, type libraries and component categories. Each test builds a Registry on a
 * path inside a TempDir; every registration writes the file, and a second Registry object on the
 * same path proves what reached the disk. Malformed files must fail with "path:line" in the
 * message. Forked processes registering at the same time must lose no class, and the default path
 * must follow the environment.
 */
#include <fstream>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "automation/registry.h"
#include "temp_dir.h"

namespace automation {
namespace {

// Two complete, valid entries used as fixtures; the trailing {} leaves the remaining ClassEntry
// members at their defaults.
const ClassEntry kTree{"{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}",
                       "KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1", "NIVOR_TreeView Control",
                       "/opt/corvane/lib/libNIVOR_TreeView.so", {}};
const ClassEntry kDate{"{4E0CAE10-F78B-4AC2-9213-338CF957F3DB}", "OVDATE.ovDateCtrl.1",
                       "OV Date Control 2.2", "/opt/corvane/lib/libOVDATE.so", {}};

// Reads the whole file as raw bytes, so tests can compare the file before and after a refused
// call.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Registry, FindsClassesByProgIdOrIdentifierInAnySpelling) {
    TempDir dir;
    // The file and its "sub" folder do not exist yet: a lookup on a missing file answers "not
    // found" rather than throwing, and the first registration creates both.
    const Registry registry(dir / "sub" / "registry.ini");
    EXPECT_FALSE(registry.find(kTree.prog_id).has_value());  // no file yet
    registry.register_class(kTree);
    registry.register_class(kDate);

    // A ProgID matches regardless of case.
    EXPECT_EQ(registry.find("kvdcorvtreeview.kvdcorvtreeviewctrl.1"), kTree);
    // A class identifier matches in lower case and without its braces, although it was registered
    // upper case and braced.
    EXPECT_EQ(registry.find("7cd3756a-fdc7-4562-b638-3cafb6e9dc02"), kTree);
    EXPECT_EQ(registry.find("{4e0cae10-f78b-4ac2-9213-338cf957f3db}"), kDate);
    EXPECT_FALSE(registry.find("CVNWORD.CvnwordCtrl.1").has_value());
    EXPECT_EQ(registry.classes().size(), 2u);
    // The file is plain INI a person can read.
    EXPECT_NE(read_file(registry.path()).find("[{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}]\nProgID="
                                              "KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1\n"),
              std::string::npos);
}

TEST(Registry, ReRegisteringReplacesAndUnregisteringRemoves) {
    TempDir dir;
    const Registry registry(dir / "registry.ini");
    registry.register_class(kTree);
    registry.register_class(kDate);
    ClassEntry moved = kTree;
    moved.library = "/usr/lib/corvane/libNIVOR_TreeView.so";
    registry.register_class(moved);
    // Registering kTree's identifier a second time replaced its entry instead of adding one, so
    // the count stays 2.
    EXPECT_EQ(registry.classes().size(), 2u);
    EXPECT_EQ(registry.find(kTree.prog_id)->library, moved.library);

    // A ProgID names one class: taking it over removes the old holder.
    ClassEntry usurper = kDate;
    // Same ProgID as kDate under a new identifier; after registering it, the ProgID resolves to
    // the new class and kDate's identifier finds nothing.
    usurper.clsid = "{11111111-2222-3333-4444-555555555555}";
    registry.register_class(usurper);
    EXPECT_EQ(registry.find(kDate.prog_id)->clsid, usurper.clsid);
    EXPECT_FALSE(registry.find(kDate.clsid).has_value());

    // The first call reports that something was removed; the second finds nothing and returns
    // false.
    EXPECT_TRUE(registry.unregister_class(kTree.clsid));
    EXPECT_FALSE(registry.unregister_class(kTree.clsid));
    EXPECT_FALSE(registry.find(kTree.prog_id).has_value());
    EXPECT_EQ(registry.classes().size(), 1u);
}

TEST(Registry, RefusesBadEntriesAndLeavesTheFileAsItWas) {
    TempDir dir;
    const Registry registry(dir / "registry.ini");
    registry.register_class(kTree);
    const std::string before = read_file(registry.path());
    // Builds a copy of kDate with one field spoiled, so each case below differs from a valid entry
    // in exactly one way.
    const auto with = [](auto change) {
        ClassEntry e = kDate;
        change(e);
        return e;
    };
    // Refused, in order: a malformed identifier, a ProgID carrying a newline and a section header,
    // an empty ProgID, a two-line name, a relative library path, an empty library path, and a
    // program path set alongside the library.
    for (const ClassEntry& bad : {
             with([](ClassEntry& e) { e.clsid = "{not-a-guid}"; }),
             with([](ClassEntry& e) { e.prog_id = "OVDATE\n[{00000000-0000-0000-0000-000000000000}]"; }),
             with([](ClassEntry& e) { e.prog_id = ""; }),
             with([](ClassEntry& e) { e.name = "two\nlines"; }),
             with([](ClassEntry& e) { e.library = "relative/libOVDATE.so"; }),
             with([](ClassEntry& e) { e.library.clear(); }),
             with([](ClassEntry& e) { e.program = "/usr/bin/also"; }),
         }) {
        EXPECT_THROW(registry.register_class(bad), std::invalid_argument) << bad.prog_id;
    }
    // Validation happens before anything is written: the file is byte for byte what it was after
    // kTree alone.
    EXPECT_EQ(read_file(registry.path()), before);
}

TEST(Registry, AControlsRecordsTypeLibrariesAndCategoriesReadBackFromTheFile) {
    TempDir dir;
    const Registry registry(dir / "registry.ini");
    ClassEntry control = kDate;
    control.threading_model = "Apartment";
    control.control = true;
    control.insertable = true;
    control.misc_status = 0x20191;
    control.toolbox_bitmap = 1;
    control.type_library = {"{289e12c3-0fbf-4653-a3a3-c41b99ab2a1f}", 2, 2};
    registry.register_class(control);
    registry.add_implemented_category(control.clsid, "7dd95801-9882-11cf-9fa9-00aa006c42c4");
    // The same category in the other spelling is recorded once, upper case and braced.
    registry.add_implemented_category(control.clsid, "{7DD95801-9882-11CF-9FA9-00AA006C42C4}");  // once
    const TypeLibraryEntry library{"{289E12C3-0FBF-4653-A3A3-C41B99AB2A1F}", 2, 2, 1033, "OVDate",
                                   "OV Date & Date Range Control 2.2", "ovDate.hlp", "/opt/corvane/lib/libOVDATE.so"};
    registry.register_type_library(library);
    registry.register_category("{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "409", "Controls that are safely scriptable");
    registry.register_category("{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "407", "Sicher skriptfähig");

    // Read again from the file by another registry object.
    const Registry again(registry.path());
    ClassEntry expected = control;
    expected.type_library.id = "{289E12C3-0FBF-4653-A3A3-C41B99AB2A1F}";
    expected.implemented_categories = {"{7DD95801-9882-11CF-9FA9-00AA006C42C4}"};
    EXPECT_EQ(again.find(kDate.prog_id), expected);
    // Type libraries are looked up by identifier and version together: version 2.2 is found, 1.0
    // is not.
    EXPECT_EQ(again.find_type_library({library.id, 2, 2}), library);
    EXPECT_FALSE(again.find_type_library({library.id, 1, 0}));
    const auto category = again.find_category("{7DD95801-9882-11CF-9FA9-00AA006C42C4}");
    ASSERT_TRUE(category);
    EXPECT_EQ(category->description("409"), "Controls that are safely scriptable");
    EXPECT_EQ(category->description("407"), "Sicher skriptfähig");

    // Re-registering the class replaces its records; a class that is not there implements nothing.
    registry.register_class(kDate);
    // `again` was built before this change and still sees it, so lookups go back to the file;
    // re-registering plain kDate dropped the threading model, type library and categories it had
    // before.
    EXPECT_EQ(again.find(kDate.prog_id), kDate);
    EXPECT_THROW(registry.add_implemented_category(kTree.clsid, "{7DD95801-9882-11CF-9FA9-00AA006C42C4}"),
                 std::invalid_argument);
    // A description is cut to 127 characters, never inside a character.
    const std::string long_text = std::string(126, 'a') + "\xc3\xa9\xc3\xa9";
    registry.register_category("{7DD95802-9882-11CF-9FA9-00AA006C42C4}", "409", long_text);
    EXPECT_EQ(again.find_category("{7DD95802-9882-11CF-9FA9-00AA006C42C4}")->description("409"),
              std::string(126, 'a') + "\xc3\xa9");
}

TEST(Registry, BadRecordsAreRefusedAndLeaveTheFileAsItWas) {
    TempDir dir;
    const Registry registry(dir / "registry.ini");
    registry.register_class(kTree);
    const std::string before = read_file(registry.path());
    // Every bad value is one that would break the file's line or section structure, or that is not
    // a valid identifier.
    ClassEntry bad_threading = kDate;
    bad_threading.threading_model = "Apartment\nProgID=X";
    ClassEntry bad_library_ref = kDate;
    bad_library_ref.type_library.id = "{nope}";
    ClassEntry bad_category = kDate;
    bad_category.implemented_categories = {"scriptable"};
    for (const ClassEntry& bad : {bad_threading, bad_library_ref, bad_category})
        EXPECT_THROW(registry.register_class(bad), std::invalid_argument);
    const TypeLibraryEntry library{"{289E12C3-0FBF-4653-A3A3-C41B99AB2A1F}", 2, 2, 1033, "OVDate", "", "",
                                   "/opt/corvane/lib/libOVDATE.so"};
    TypeLibraryEntry relative = library;
    relative.library = "libOVDATE.so";
    TypeLibraryEntry two_lines = library;
    two_lines.help_string = "one\ntwo";
    TypeLibraryEntry bad_version = library;
    // A major version of 70000 is refused.
    bad_version.major = 70000;
    for (const TypeLibraryEntry& bad : {relative, two_lines, bad_version})
        EXPECT_THROW(registry.register_type_library(bad), std::invalid_argument);
    EXPECT_THROW(registry.register_category("{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "409", "a\nb"),
                 std::invalid_argument);
    // A locale given as "en" instead of digits is refused, as is a category identifier that is not
    // a GUID.
    EXPECT_THROW(registry.register_category("{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "en", "text"),
                 std::invalid_argument);
    EXPECT_THROW(registry.register_category("scriptable", "409", "text"), std::invalid_argument);
    // All ten refused calls together left the file untouched.
    EXPECT_EQ(read_file(registry.path()), before);

    // A record the file cannot hold is reported with its line.
    std::ofstream(dir / "bad.ini") << "[{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}]\nProgID=A.B.1\nMiscStatus=lots\n";
    try {
        Registry(dir / "bad.ini").find("A.B.1");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.ini:3"), std::string::npos) << e.what();
    }
}

TEST(Registry, AMalformedFileIsReportedWithItsLine) {
    TempDir dir;
    const auto path = dir / "registry.ini";
    std::ofstream(path) << "; comment\n[{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}]\nProgID=A.B.1\n"
                           "this line is junk\n";
    try {
        Registry(path).find("A.B.1");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("registry.ini:4"), std::string::npos) << e.what();
    }
}

TEST(Registry, ProcessesRegisteringAtOnceLoseNoClass) {
    TempDir dir;
    const auto path = dir / "registry.ini";
    // Each child process writes its classes through a fresh Registry object. All 40 survive only
    // if concurrent writers never overwrite one another's additions.
    constexpr int kProcesses = 4, kEach = 10;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        // Child branch: it ends with _exit, which skips exit handlers and static destructors, so
        // only the parent reports test results. The exit status is the child's only way to report
        // a failure.
        if (pid == 0) {
            int status = 0;
            try {
                for (int i = 0; i < kEach; ++i) {
                    char clsid[64];
                    // Identifiers stay distinct because i < 100. For example, p=2, i=7 gives 207,
                    // written "{000000CF-0000-0000-0000-000000000000}", with ProgID "P2.C7".
                    std::snprintf(clsid, sizeof clsid, "{%08X-0000-0000-0000-000000000000}", p * 100 + i);
                    Registry(path).register_class({clsid, "P" + std::to_string(p) + ".C" + std::to_string(i),
                                                   "", "/lib/x.so", {}});
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Fails for a child that crashed, was signalled or caught an exception (status 1).
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Registry(path).classes().size(), static_cast<size_t>(kProcesses * kEach));
}

TEST(Registry, DefaultPathComesFromTheEnvironment) {
    ::setenv("CORVANE_REGISTRY", "/tmp/elsewhere/registry.ini", 1);
    EXPECT_EQ(Registry::default_path(), "/tmp/elsewhere/registry.ini");
    ::unsetenv("CORVANE_REGISTRY");
    ::setenv("XDG_CONFIG_HOME", "/home/someone/.config", 1);
    EXPECT_EQ(Registry::default_path(), "/home/someone/.config/corvane/registry.ini");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace automation
