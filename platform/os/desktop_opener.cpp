#include "os/desktop_opener.h"

#include "os/process.h"

namespace os {

namespace {
XdgOpener xdg_opener;
DesktopOpener* current = &xdg_opener;
}  // namespace

bool XdgOpener::open(const std::string& target) {
  return start_process({"xdg-open", target}, WaitMode::NoWait).error == 0;
}

DesktopOpener& desktop_opener() { return *current; }

void use_desktop_opener(DesktopOpener* replacement) {
  current = replacement ? replacement : &xdg_opener;
}

}  // namespace os
