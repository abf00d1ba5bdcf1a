#include "os/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/whole_file.h"

namespace os {

namespace {

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

ReplacementFile::ReplacementFile(const std::string& destination) : destination_(destination) {
  if (destination_.empty()) {
    error_ = "no file name was given";
    return;
  }
  // A file reached through a symbolic link is replaced where it really lives.
  struct stat link {};
  if (::lstat(destination_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(destination_.c_str(), resolved) != nullptr) destination_ = resolved;
  }
  struct stat existing {};
  if (::stat(destination_.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      error_ = "it is a folder";
      return;
    }
    replaces_ = true;
  }
  // A file replaced in place keeps its mode (given at commit); until then the temporary is
  // private. A new file is made with the usual mode for new files, which open() applies.
  const os::NewTemporary temp = os::create_temporary_beside(destination_, replaces_ ? 0600 : 0666);
  if (temp.fd < 0) {
    error_ = system_error("cannot create a file in its folder");
    return;
  }
  ::close(temp.fd);
  temp_path_ = temp.path;
}

ReplacementFile::~ReplacementFile() {
  if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

std::string ReplacementFile::commit() {
  if (!error_.empty()) return error_;
  // A file replaced in place keeps the mode it has now; a new one keeps the mode it was made with.
  struct stat existing {};
  const bool replacing = ::stat(destination_.c_str(), &existing) == 0;
  int fd = ::open(temp_path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_error("cannot reopen the written file");
  bool synced = (!replacing || ::fchmod(fd, existing.st_mode & 07777) == 0) && ::fsync(fd) == 0;
  std::string why = synced ? std::string() : system_error("cannot flush the written file");
  ::close(fd);
  if (!synced) return why;
  if (std::rename(temp_path_.c_str(), destination_.c_str()) != 0) {
    return system_error("cannot replace the file");
  }
  committed_ = true;
  return {};
}

}  // namespace os
