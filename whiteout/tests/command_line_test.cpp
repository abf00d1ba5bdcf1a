// The command line as the framework reads it.
#include <gtest/gtest.h>

#include "command_line.h"

namespace cvnwhite {
namespace {

// Each case pairs an argument list with the expected shell command, file, printer and whether
// parsing fails. The flags match whatever their prefix (slash or dash) and letter case. For /pt
// the printer is the argument after the file, and the two after it are not checked here. /pt with
// only a file fails, and so do two bare paths.
TEST(CommandLine, OnePathOrAFlag) {
  using Shell = CommandLineInfo::Shell;
  struct Case {
    std::vector<std::string> args;
    Shell shell;
    std::string file, printer;
    bool error;
  };
  const Case cases[] = {
      {{}, Shell::FileNew, "", "", false},
      {{"/home/pages/page 1.jpg"}, Shell::FileOpen, "/home/pages/page 1.jpg", "", false},
      {{"/Automation"}, Shell::Automation, "", "", false},
      {{"-EMBEDDING"}, Shell::Embedding, "", "", false},
      {{"/unregserver"}, Shell::Unregister, "", "", false},
      {{"-Unregister"}, Shell::Unregister, "", "", false},
      // Flags the program answers (by refusing: the installer registers it), never page paths.
      {{"/Regserver"}, Shell::Register, "", "", false},
      {{"-register"}, Shell::Register, "", "", false},
      {{"/p", "page.tif"}, Shell::Print, "page.tif", "", false},
      {{"/pt", "page.tif", "out.pdf", "driver", "port"}, Shell::PrintTo, "page.tif", "out.pdf", false},
      {{"/pt", "page.tif"}, Shell::PrintTo, "", "", true},
      {{"a.jpg", "b.jpg"}, Shell::FileNew, "", "", true},
  };
  for (const Case& c : cases) {
    const CommandLineInfo info = ParseCommandLine(c.args);
    const std::string where = c.args.empty() ? "(none)" : c.args[0];
    // A failure shows as a non-empty error message. The other fields of a failing case are not
    // checked, and `where` names the case by its first argument.
    EXPECT_EQ(!info.error.empty(), c.error) << where;
    if (c.error) continue;
    EXPECT_EQ(info.shell, c.shell) << where;
    EXPECT_EQ(info.file, c.file) << where;
    EXPECT_EQ(info.printer, c.printer) << where;
  }
}

}  // namespace
}  // namespace cvnwhite
