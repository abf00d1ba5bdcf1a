/*
 * Tests the three path helpers. Each listed picture path must split back into exactly the editor's
 * name and that path. Help paths must map to the expected library paths. The module's help path
 * must be absolute and end in ".hlp".
 */
#include "paint_paths.h"

#include <gtest/gtest.h>

#include "os/command_line.h"

namespace {

TEST(PaintCommandLine, ThePictureReachesTheEditorAsItsOneArgument) {
  EXPECT_EQ(PaintCommandLine("/home/ann/My Pictures/scan 1.png"), "mspaint.exe \"/home/ann/My Pictures/scan 1.png\"");
  const std::string paths[] = {
      "/tmp/a b/c d.png",
      "C:\\My Pictures\\x.bmp",
      "/tmp/quote\"in name.png",
      "/tmp/ends in backslashes\\\\",
      "/tmp/\\\"mixed\\ \".png",
      "/tmp/$HOME;*&|`x`.png",
      "-not-an-option.png",
      "",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // The list covers spaces, Windows separators, quotes, trailing backslashes, shell characters,
    // a leading dash and the empty path; each must come back as one argument.
    EXPECT_EQ(os::split_command_line(PaintCommandLine(path)), (std::vector<std::string>{"mspaint.exe", path}));
  }
}

TEST(HookLibraryPath, ComesFromTheHelpPathBesideTheControl) {
  struct Case {
    const char* help;
    const char* library;
  };
  const Case cases[] = {
      {"/opt/corvane/lib/libcvnword.hlp", "/opt/corvane/lib/libcvnhook.so"},
      {"/opt/corvane/lib/cvnword.hlp", "/opt/corvane/lib/libcvnhook.so"},
      {"/opt/corvane/lib/CVNWORD.HLP", "/opt/corvane/lib/libcvnhook.so"},
      {"/Opt/My Corvane/Lib/libCvnWord.hlp", "/Opt/My Corvane/Lib/libcvnhook.so"},  // folders keep their case
      {"/opt/corvane/lib/libcvnword2.hlp", "/opt/corvane/lib/libcvnword2.hlp"},
      {"/opt/corvane/lib/cvnword.help", "/opt/corvane/lib/cvnword.help"},
      {"/opt/cvnword.hlp/lib/other.hlp", "/opt/cvnword.hlp/lib/other.hlp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.help);
    EXPECT_EQ(HookLibraryPath(c.help), std::filesystem::path(c.library));
  }
}

TEST(HelpFilePathOfModule, IsTheModuleWithTheHelpExtension) {
  // A function in this test binary locates the module; a null address finds no module and gives an
  // empty path.
  const auto help = HelpFilePathOfModule(reinterpret_cast<const void*>(&HelpFilePathOfModule));
  EXPECT_EQ(help.extension(), ".hlp");
  EXPECT_TRUE(help.is_absolute());
  EXPECT_TRUE(HelpFilePathOfModule(nullptr).empty());
}

}  // namespace
