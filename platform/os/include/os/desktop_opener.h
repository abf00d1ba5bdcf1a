// "Open" with the desktop's handler, as a double click in a file manager would. Behind an
// interface so that tests can put a recorder in its place.
#pragma once

#include <string>

namespace os {

class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // Hands the file or address to the handler without waiting for it; false when the handler
  // could not be started.
  virtual bool open(const std::string& target) = 0;
};

// Starts xdg-open with the target as its one argument (no shell in between); a target that
// begins with "-" is a relative file name and goes as "./" and the name.
class XdgOpener final : public DesktopOpener {
 public:
  bool open(const std::string& target) override;
};

// The opener in use: xdg-open unless another was put in place.
DesktopOpener& desktop_opener();
// Puts `replacement` in place (it must outlive its use); null restores xdg-open.
void use_desktop_opener(DesktopOpener* replacement);

}  // namespace os
