// The program's command line, the way the framework reads it: one page path, or a flag. Flags
// start with "/" or "-"; a path that starts with "/" is a path unless it is one of the flags.
#pragma once

#include <string>
#include <vector>

namespace cvnwhite {

struct CommandLineInfo {
  enum class Shell {
    FileNew,      // nothing given
    FileOpen,     // a page path
    Print,        // /p PATH: print the page on the default printer, then end
    PrintTo,      // /pt PATH PRINTER [DRIVER PORT]: print on that printer (a ".pdf" name: a PDF file)
    Automation,   // /Automation: serve the automation object, show no window
    Embedding,    // /Embedding: serve the object to its container (and automation), show no window
    Unregister,   // /Unregserver or /Unregister: remove the class from the registry
    Register,     // /Regserver or /Register: refused, the installer registers the class
    Dde,          // /dde: there is no DDE here; a new document
  };
  Shell shell = Shell::FileNew;
  std::string file;
  std::string printer;
  std::string error;  // a bad command line: why
};

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args);

}  // namespace cvnwhite
