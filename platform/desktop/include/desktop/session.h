// The session's desktop folder: a private folder of this user in which the window programs of
// the session publish their windows and requests reach them.
#pragma once

#include <filesystem>
#include <stdexcept>

namespace desktop {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// CORVANE_DESKTOP_DIR when set, else corvane-desktop in XDG_RUNTIME_DIR, else
// /tmp/corvane-desktop-<uid>. Created with mode 0700 when missing; an Error when it exists but
// is not a folder of this user that only this user can reach (another user could otherwise
// plant windows and hook libraries).
std::filesystem::path session_folder();

// A subfolder of the session folder, created when missing.
std::filesystem::path session_subfolder(const char* name);

}  // namespace desktop
