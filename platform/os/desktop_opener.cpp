#include "os/desktop_opener.h"

#include "os/process.h"

namespace os {

namespace {
XdgOpener xdg_opener;
DesktopOpener* current = &xdg_opener;
}  // namespace

bool XdgOpener::open(const std::string& target) {
  // xdg-open reads a leading "-" as an option; such a target can only be a relative file name.
  const std::string argument = !target.empty() && target.front() == '-' ? "./" + target : target;
  return start_process({"xdg-open", argument}, WaitMode::NoWait).error == 0;
}

DesktopOpener& desktop_opener() { return *current; }

void use_desktop_opener(DesktopOpener* replacement) {
  current = replacement ? replacement : &xdg_opener;
}

}  // namespace os
