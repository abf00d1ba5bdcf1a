/*
 * Checks os::split_command_line against a table of command lines and the argument lists each must
 * split into. The table covers runs of whitespace, quoting, backslashes before quotes, an
 * unterminated quote, and shell characters that must stay literal.
 */
#include "os/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> arguments;
  };
  // Backslashes count only before a quote. 2n of them give n backslashes and the quote toggles
  // quoting; 2n+1 give n and a literal quote. Anywhere else they stay as written, as in a\b.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"prog", {"prog"}},
      {"  prog   a  b ", {"prog", "a", "b"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"\"C:\\Program Files\\x.exe\" arg", {"C:\\Program Files\\x.exe", "arg"}},
      {"C:\\dir\\prog.exe a\\b", {"C:\\dir\\prog.exe", "a\\b"}},
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},        // 2n backslashes, then a quote
      {"prog a\\\"b", {"prog", "a\"b"}},                 // 2n+1 backslashes, then a quote
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},             // "" inside quotes
      {"prog \"\"", {"prog", ""}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"prog a\\", {"prog", "a\\"}},
      {"pr\"o g\" x", {"pro g", "x"}},
      {"prog ; rm -rf / && echo $HOME", {"prog", ";", "rm", "-rf", "/", "&&", "echo", "$HOME"}},
  };
  for (const Case& c : cases) {
    // The trace names the input line in any failure, since the table gives each case no name of
    // its own.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(os::split_command_line(c.line), c.arguments);
  }
}

}  // namespace
