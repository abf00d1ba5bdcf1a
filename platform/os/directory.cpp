/*
 * Lists, creates and removes folders and files, either by path or relative to an open folder
 * descriptor. Both kinds of listing go through entries_of. It skips "." and "..", reads each entry
 * with fstatat without following links so that a link is reported as Link, and marks names
 * starting with a dot as hidden. Errors come back as errno values (0 on success) or as an empty
 * optional. OpenFolder owns one descriptor and closes it when destroyed or assigned over; its
 * methods act on names inside that folder.
 */
#include "os/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace os {

namespace {

EntryKind kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Other;
}

std::chrono::system_clock::time_point time_of(const timespec& when) {
  using namespace std::chrono;
  // duration_cast truncates wherever the system clock's duration is coarser than a nanosecond.
  return system_clock::time_point(
      duration_cast<system_clock::duration>(seconds(when.tv_sec) + nanoseconds(when.tv_nsec)));
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entries of an open folder, read through `dir`, whose descriptor is `dir_fd`.
std::vector<DirectoryEntry> entries_of(DIR* dir, int dir_fd) {
  std::vector<DirectoryEntry> entries;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // An entry that vanished between readdir and the stat is simply not listed.
    if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    bool hidden = name.front() == '.';
    entries.push_back({std::move(name), kind_of(info.st_mode), hidden, time_of(info.st_mtim)});
  }
  return entries;
}

}  // namespace

std::optional<std::vector<DirectoryEntry>> list_directory(const std::string& folder) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  // The DIR stays open while entries_of reads it, and unique_ptr with DirCloser closes it on every
  // return.
  return entries_of(dir.get(), ::dirfd(dir.get()));
}

int make_directory(const std::string& path) {
  // The 0777 mode is narrowed by the process umask.
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int remove_directory(const std::string& path) {
  return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int remove_file(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// Creates the folder and any missing parents with mode 0700, then checks the folder through a
// descriptor. It must belong to the effective user, and any group or other permission bits are
// cleared. Folders that already exist are accepted, so a repeated call succeeds.
int make_private_folder(const std::string& path) {
  if (path.empty()) return ENOENT;
  // The missing folders on the way, from the top down.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    // The search starts at index 1 so a leading slash gives no empty prefix: for /a/b/c it creates
    // /a and then /a/b. A parent that already exists is fine.
    if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  // O_DIRECTORY makes the open fail when the path names something other than a folder.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (info.st_uid != ::geteuid()) {
    // A folder owned by another user is refused with EPERM rather than changed.
    error = EPERM;
  } else if ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0) {
    error = errno;
  }
  ::close(fd);
  return error;
}

std::optional<OpenFolder> OpenFolder::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return OpenFolder(fd);
}

// The moved-from object gets -1, so its destructor closes nothing.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenFolder::~OpenFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<OpenFolder> OpenFolder::open_inside(const std::string& name) const {
  // O_NOFOLLOW makes the open fail when `name` is a symbolic link instead of following it.
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return OpenFolder(fd);
}

std::optional<std::vector<DirectoryEntry>> OpenFolder::list() const {
  // The listing reads through a descriptor of its own, from the folder's first entry.
  const int copy = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return std::nullopt;
  // Once fdopendir succeeds, the DIR owns `copy` and closedir closes it. If fdopendir fails, copy
  // has to be closed by hand.
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(copy));
  if (!dir) {
    ::close(copy);
    return std::nullopt;
  }
  return entries_of(dir.get(), copy);
}

int OpenFolder::remove_file(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), 0) == 0 ? 0 : errno;
}

int OpenFolder::remove_directory(const std::string& name) const {
  // AT_REMOVEDIR makes unlinkat act like rmdir, so only an empty folder is removed.
  return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace os
