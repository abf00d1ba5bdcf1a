// Splits the input as a Windows command line (the one tzo_CreateProcess and the picture editing
// start programs from), then joins the arguments again by the same quoting rules and splits
// that: any line gives arguments that, quoted and joined, split back into themselves. The
// program name never holds a quote (quotes only group it), and only a line of blanks gives no
// arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "os/command_line.h"

namespace {

// The program name takes no escapes: quoted whole, which it may be as it holds no quote.
std::string quoted_program(const std::string& name) { return "\"" + name + "\""; }

// 2n backslashes before a quote give n backslashes, 2n+1 a literal quote: backslashes before a
// quote or the closing quote are doubled and a quote is escaped.
std::string quoted_argument(const std::string& text) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    out += c;
    backslashes = 0;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

[[noreturn]] void fail(const char* what, const std::string& line, const std::string& joined) {
  std::fprintf(stderr, "%s\n  line:   [%s]\n  joined: [%s]\n", what, line.c_str(), joined.c_str());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> arguments = os::split_command_line(line);
  if (arguments.empty()) {
    if (line.find_first_not_of(" \t") != std::string::npos) fail("a line with a word gives no program", line, "");
    return 0;
  }
  if (arguments[0].find('"') != std::string::npos) fail("a quote in the program name", line, "");

  std::string joined = quoted_program(arguments[0]);
  for (size_t i = 1; i < arguments.size(); ++i) joined += " " + quoted_argument(arguments[i]);
  if (os::split_command_line(joined) != arguments) fail("joined arguments split otherwise", line, joined);
  // Blanks around the line and between its words change nothing.
  if (os::split_command_line(" \t" + joined + "\t ") != arguments) fail("blanks at the ends count", line, joined);
  return 0;
}
