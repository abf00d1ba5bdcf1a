/*
 * Finds the folder shared by the desktop's programs: an environment override first, then the
 * user's runtime folder, then a per-user folder under /tmp. Before use it checks that the folder,
 * and any subfolder, belongs to this user alone.
 */
#include "desktop/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace desktop {

namespace {

void ensure_private_folder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw Error("cannot create the desktop folder " + folder.string() + ": " + std::strerror(errno));
  }
  struct stat info {};
  // This uses lstat, so a symbolic link at the path is seen as a link and fails the folder test.
  if (::lstat(folder.c_str(), &info) != 0) {
    throw Error("cannot read the desktop folder " + folder.string() + ": " + std::strerror(errno));
  }
  // An existing folder is accepted only with no group or other permission bits: 0700 passes, 0750
  // fails.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    throw Error("the desktop folder " + folder.string() + " is not a private folder of this user");
  }
}

}  // namespace

std::filesystem::path session_folder() {
  std::filesystem::path folder;
  if (const char* set = std::getenv("CORVANE_DESKTOP_DIR"); set && *set) {
    folder = set;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = std::filesystem::path(runtime) / "corvane-desktop";
  } else {
    folder = "/tmp/corvane-desktop-" + std::to_string(::geteuid());
  }
  ensure_private_folder(folder);
  return folder;
}

std::filesystem::path session_subfolder(const char* name) {
  std::filesystem::path folder = session_folder() / name;
  ensure_private_folder(folder);
  return folder;
}

}  // namespace desktop
