/*
 * Holds the help viewer in use, the desktop viewer until another is put in place; that viewer
 * hands only the file name to the desktop opener.
 */
#include "os/help_viewer.h"

#include "os/desktop_opener.h"

namespace os {

namespace {
DesktopHelpViewer desktop_help_viewer;
HelpViewer* current = &desktop_help_viewer;
}  // namespace

bool DesktopHelpViewer::show(int, const std::string& help_file, HelpCommand, unsigned long) {
  return desktop_opener().open(help_file);
}

HelpViewer& help_viewer() { return *current; }

void use_help_viewer(HelpViewer* replacement) {
  current = replacement ? replacement : &desktop_help_viewer;
}

}  // namespace os
