// Help for the application: the help file named in "NIVOR.ini", at a topic or its contents.
#include <climits>
#include <cstdlib>

#include "installed_functions.h"
#include "module.h"
#include "os/help_viewer.h"
#include "os/profile.h"
#include "runtime/windows.h"

namespace {

constexpr std::size_t kHelpFileBufferSize = 2048;

// The text's leading decimal integer, 0 when it has none; out-of-range numbers are held at the
// nearest integer.
long context_number(const char* text) {
  if (text == nullptr) return 0;
  long number = std::strtol(text, nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return number;
}

}  // namespace

extern "C" {

char* tzo_WinHelp(char* context) {
  char help_file[kHelpFileBufferSize];
  if (os::profile::get_string("Prolifics Help", "HelpFile", "", help_file, sizeof help_file, "NIVOR.ini") == 0) {
    sm_femsg(0, "Couldn't get HelpFile from ini file");
    return corvmain::installed::empty_text();
  }
  long number = context_number(context);
  if (number != 0) {
    os::help_viewer().show(runtime::windows::focus(), help_file, os::HelpCommand::Context,
                           static_cast<unsigned long>(number));
  } else {
    os::help_viewer().show(runtime::windows::focus(), help_file, os::HelpCommand::Contents, 0);
  }
  return corvmain::installed::empty_text();
}

}  // extern "C"
