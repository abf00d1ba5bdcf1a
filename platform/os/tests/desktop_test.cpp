/*
 * Tests the desktop side of opening documents against a fake desktop built from temporary folders
 * and environment variables. XdgOpener starts whatever xdg-open comes first on PATH with the
 * target as its argument. The help viewer hands help files to the installed desktop opener. MIME
 * type, default application id and program are looked up from XDG data and configuration folders.
 * The fake handlers are shell scripts that record the arguments they receive in a file the test
 * then reads.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "os/desktop_opener.h"
#include "os/find_executable.h"
#include "os/help_viewer.h"
#include "os/mime_type.h"
#include "os/recording_opener.h"
#include "test_support.h"

namespace {

using os_test::read_text;
using os_test::ScopedEnv;
using os_test::TempFolder;
using os_test::write_text;

// Gives the script mode 0755 so that a search along PATH finds it and can run it.
void write_program(const std::string& path, const std::string& script) {
  write_text(path, "#!/bin/sh\n" + script + "\n");
  ::chmod(path.c_str(), 0755);
}

TEST(XdgOpener, StartsTheHandlerWithTheTargetAsItsOneArgument) {
  TempFolder bin;
  std::string record = bin / "record";
  // The fake handler prints each argument followed by '|' into a temporary file and renames it
  // onto record. The file therefore appears only when complete, and the poll never reads half a
  // line. The space, ';' and $(x) in the target must arrive inside one argument.
  write_program(bin / "xdg-open", "printf '%s|' \"$@\" > '" + record + ".tmp'; /bin/mv '" + record +
                                      ".tmp' '" + record + "'");
  ScopedEnv path("PATH", bin.path());
  os::XdgOpener opener;
  ASSERT_TRUE(opener.open("/docs/a file;$(x).hlp"));
  // The opener may return before the handler has run, so the test polls: 6000 tries of 10 ms wait
  // up to a minute for the record.
  for (int i = 0; i < 6000 && !std::filesystem::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_text(record), "/docs/a file;$(x).hlp|");
}

// A relative file name that begins with "-" reaches the handler as a path, never as an option.
TEST(XdgOpener, HandsATargetLikeAnOptionOverAsAPath) {
  // Each case pairs a target with the exact record it must produce. A name starting with '-' gains
  // a './' prefix, while one with '-' only inside passes unchanged.
  const struct {
    const char* target;
    const char* argument;
  } cases[] = {
      {"--help", "./--help|"},
      {"-x.pdf", "./-x.pdf|"},
      {"a-b.pdf", "a-b.pdf|"},
  };
  for (const auto& c : cases) {
    // A fresh folder and record for each case, so the record of an earlier case cannot end the
    // wait below.
    TempFolder bin;
    std::string record = bin / "record";
    write_program(bin / "xdg-open", "printf '%s|' \"$@\" > '" + record + ".tmp'; /bin/mv '" + record +
                                        ".tmp' '" + record + "'");
    ScopedEnv path("PATH", bin.path());
    ASSERT_TRUE(os::XdgOpener().open(c.target));
    for (int i = 0; i < 6000 && !std::filesystem::exists(record); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(read_text(record), c.argument) << c.target;
  }
}

TEST(XdgOpener, FailsWhenNoHandlerIsInstalled) {
  TempFolder empty;
  ScopedEnv path("PATH", empty.path());
  // With PATH holding only an empty folder no xdg-open can be found, and open must report failure.
  EXPECT_FALSE(os::XdgOpener().open("/docs/x.pdf"));
}

using os::RecordingOpener;

TEST(DesktopHelpViewer, OpensTheHelpFileThroughTheDesktopOpener) {
  // Both a Context request with id 42 and a Contents request must lead to opening the bare help
  // file path. No id or command is added to the target.
  RecordingOpener recorder;
  os::use_desktop_opener(&recorder);
  EXPECT_TRUE(os::help_viewer().show(3, "/help/corvane.html", os::HelpCommand::Context, 42));
  EXPECT_TRUE(os::help_viewer().show(0, "/help/corvane.html", os::HelpCommand::Contents, 0));
  // Resetting to nullptr before the recorder leaves scope keeps the installed pointer from
  // outliving it. Afterwards the default opener must be an XdgOpener.
  os::use_desktop_opener(nullptr);
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{"/help/corvane.html", "/help/corvane.html"}));
  EXPECT_NE(dynamic_cast<os::XdgOpener*>(&os::desktop_opener()), nullptr);
}

// A desktop of its own: data and configuration folders, a viewer program on PATH.
class FindExecutableTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: first the folder, then each ScopedEnv pointing an XDG
  // variable or PATH into it. They are destroyed in reverse, so the variables are restored before
  // the folder is removed.
  TempFolder root;
  ScopedEnv data_home{"XDG_DATA_HOME", root / "data"};
  ScopedEnv data_dirs{"XDG_DATA_DIRS", root / "sysdata"};
  ScopedEnv config_home{"XDG_CONFIG_HOME", root / "config"};
  ScopedEnv config_dirs{"XDG_CONFIG_DIRS", root / "sysconfig"};
  ScopedEnv path{"PATH", root / "bin"};

  void SetUp() override {
    // globs2 lines are weight:type:pattern with an optional ':cs' flag. Only '*.CVC' is
    // case-sensitive, which is why case.cvc gets no type while PAGE.CVP still matches '*.cvp'.
    write_text(root / "data/mime/globs2",
               "# comment\n50:application/x-corvane-page:*.cvp\n"
               "50:application/x-corvane-case:*.CVC:cs\n60:application/x-corvane-long:*.long.cvp\n");
    write_program(root / "bin/pageview", "exit 0");
    write_program(root / "bin/caseview", "exit 0");
    write_text(root / "data/applications/pageview.desktop",
               "[Desktop Entry]\nName=Page viewer\nExec=pageview %f\n");
    write_text(root / "sysdata/applications/quoted.desktop",
               "[Desktop Entry]\nExec=\"" + root / "bin/caseview" + "\" --open %U\n");
    write_text(root / "sysdata/applications/absent.desktop",
               "[Desktop Entry]\nExec=not-installed-program %f\n");
    // mimeapps.list lists missing.desktop before pageview.desktop, so the lookup must pass over an
    // id that has no desktop file. defaults.list and mimeinfo.cache in the system data folder
    // supply the case and long types.
    write_text(root / "config/mimeapps.list",
               "[Added Associations]\napplication/x-corvane-case=pageview.desktop\n"
               "[Default Applications]\napplication/x-corvane-page=missing.desktop;pageview.desktop;\n");
    write_text(root / "sysdata/applications/defaults.list",
               "[Default Applications]\napplication/x-corvane-case=quoted.desktop\n"
               "application/pdf=absent.desktop\n");
    write_text(root / "sysdata/applications/mimeinfo.cache",
               "[MIME Cache]\napplication/x-corvane-long=quoted.desktop;\n");
    // Every document the cases name exists except missing.cvp.
    for (const char* name : {"page.cvp", "PAGE.CVP", "case.CVC", "case.cvc", "x.long.cvp", "doc.pdf"}) {
      write_text(root / name, "x");
    }
  }
};

TEST_F(FindExecutableTest, MimeTypesComeFromTheSharedDatabaseThenTheExtensionTable) {
  EXPECT_EQ(os::mime_type_of(root / "page.cvp"), "application/x-corvane-page");
  EXPECT_EQ(os::mime_type_of("PAGE.CVP"), "application/x-corvane-page");
  EXPECT_EQ(os::mime_type_of("case.CVC"), "application/x-corvane-case");
  EXPECT_EQ(os::mime_type_of("case.cvc"), "");  // case-sensitive pattern
  // x.long.cvp matches both '*.cvp' at weight 50 and '*.long.cvp' at weight 60, and the expected
  // type is that of the weight-60 pattern.
  EXPECT_EQ(os::mime_type_of("x.long.cvp"), "application/x-corvane-long");
  // doc.PDF has no pattern in globs2, so its type comes from the extension table, and that lookup
  // ignores case too.
  EXPECT_EQ(os::mime_type_of("doc.PDF"), "application/pdf");  // /etc/mime.types
  EXPECT_EQ(os::mime_type_of("noextension"), "");
}

TEST_F(FindExecutableTest, FindsTheDefaultApplicationsProgramOnPath) {
  struct Case {
    const char* document;
    std::string program;
  };
  // The expected program is the full path on PATH of the Exec line's first word. The quotes around
  // caseview's absolute path are removed and the --open %U after it plays no part. doc.pdf maps to
  // absent.desktop, whose program is not installed, so its result is empty.
  const Case cases[] = {
      {"page.cvp", root / "bin/pageview"},     // mimeapps.list, first installed id
      {"case.CVC", root / "bin/caseview"},     // defaults.list, quoted Exec
      {"x.long.cvp", root / "bin/caseview"},   // association cache
      {"doc.pdf", ""},                         // program not on PATH
      {"case.cvc", ""},                        // no type
      {"missing.cvp", ""},                     // no such document
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(os::find_executable(root / c.document), c.program);
  }
}

// An id names an installed application only when it names a desktop file: ".", ".." and an id
// holding a NUL byte (whose path ends at the NUL) named the applications folder itself, which
// then hid the application listed after them.
TEST_F(FindExecutableTest, AnIdThatNamesNoDesktopFileIsNoApplication) {
  // The NUL bytes are built with std::string(1, '\0') because a string literal would end at the
  // first NUL. Each list puts ids naming no desktop file before pageview.desktop.
  write_text(root / "config/mimeapps.list",
             std::string("[Default Applications]\napplication/x-corvane-dots=.;..;pageview.desktop\n"
                         "application/x-corvane-nul=") +
                 std::string(1, '\0') + "x;pageview.desktop" + std::string(1, '\0') + "junk;pageview.desktop\n");
  EXPECT_EQ(os::default_application("application/x-corvane-dots"), "pageview.desktop");
  EXPECT_EQ(os::default_application("application/x-corvane-nul"), "pageview.desktop");
}

}  // namespace
