/*
 * Sorts the arguments into known flags, which set the shell action, and everything else, which is
 * kept in order as plain arguments. The chosen action then decides how many plain arguments it
 * needs. From them it fills the file, the printer or an error.
 */
#include "command_line.h"

#include <algorithm>
#include <cctype>

namespace cvnwhite {

namespace {

std::string Lower(std::string s) {
  // Each byte passes through unsigned char, so tolower never receives a negative value for a
  // non-ASCII byte.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The flag's name without its "/" or "-", lower-cased; empty when arg is not a known flag.
std::string FlagName(const std::string& arg) {
  // A lone "/" or "-" is too short to be a flag and stays a plain argument.
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return {};
  const std::string name = Lower(arg.substr(1));
  // Only a whole-name match counts. So "/P" and "-Embedding" are flags, but "/px" stays a plain
  // argument.
  static const char* const kFlags[] = {"p",           "pt",         "dde",       "automation", "embedding",
                                       "unregserver", "unregister", "regserver", "register"};
  for (const char* flag : kFlags) {
    if (name == flag) return name;
  }
  return {};
}

}  // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
  using Shell = CommandLineInfo::Shell;
  CommandLineInfo info;
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    // When several flags are given, the last one decides the shell action.
    const std::string flag = FlagName(arg);
    if (flag.empty()) {
      rest.push_back(arg);
    } else if (flag == "p") {
      info.shell = Shell::Print;
    } else if (flag == "pt") {
      info.shell = Shell::PrintTo;
    } else if (flag == "dde") {
      info.shell = Shell::Dde;
    } else if (flag == "automation") {
      info.shell = Shell::Automation;
    } else if (flag == "embedding") {
      info.shell = Shell::Embedding;
    } else if (flag == "regserver" || flag == "register") {
      info.shell = Shell::Register;
    } else {
      info.shell = Shell::Unregister;
    }
  }
  switch (info.shell) {
    case Shell::FileNew:
      // With no flag, one argument opens that page and no arguments leaves a new page.
      if (rest.size() == 1) {
        info.shell = Shell::FileOpen;
        info.file = rest[0];
      } else if (rest.size() > 1) {
        // Three arguments, for example, give "(3 arguments were given)".
        info.error = "Give one page path (" + std::to_string(rest.size()) + " arguments were given).";
      }
      break;
    case Shell::Print:
      if (rest.size() != 1) info.error = "/p takes one page path.";
      else info.file = rest[0];
      break;
    case Shell::PrintTo:
      // Arguments after the printer name are accepted and ignored.
      if (rest.size() < 2) {
        info.error = "/pt takes a page path and a printer name.";
      } else {
        info.file = rest[0];
        info.printer = rest[1];
      }
      break;
    // Every other action ignores any plain arguments.
    default:
      break;
  }
  return info;
}

}  // namespace cvnwhite
