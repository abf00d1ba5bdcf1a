#include "os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace os {

FileRead read_descriptor(int fd, std::size_t max_bytes) {
  using Status = FileRead::Status;
  FileRead result;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
      result.status = Status::TooLarge;
      return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      result.bytes.clear();
      return result;
    }
    if (got == 0) break;
    if (result.bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
      // The file grew while it was read.
      result.status = Status::TooLarge;
      result.bytes.clear();
      return result;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  result.status = Status::Read;
  return result;
}

std::optional<std::string> read_whole_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  FileRead read = read_descriptor(fd, SIZE_MAX);
  ::close(fd);
  if (read.status != FileRead::Status::Read) {
    errno = read.error;
    return std::nullopt;
  }
  return std::move(read.bytes);
}

RegularFileOpen open_regular_file(const std::string& path) {
  using Status = RegularFileOpen::Status;
  RegularFileOpen result;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    result.error = errno;
    result.status = errno == ENOENT || errno == ENOTDIR ? Status::NotFound : Status::Unreadable;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.status = Status::NotRegular;
    return result;
  }
  // Without blocking, in case the name was replaced by a pipe since; checked again once open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    result.status = errno == ENOENT || errno == ENOTDIR ? Status::NotFound : Status::Unreadable;
    return result;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status = Status::NotRegular;
    return result;
  }
  // A regular file never blocks; the flag goes so that the descriptor reads as any other.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  result.status = Status::Opened;
  result.fd = fd;
  return result;
}

FileRead read_regular_file(const std::string& path, std::size_t max_bytes) {
  using Status = FileRead::Status;
  FileRead result;
  const RegularFileOpen opened = open_regular_file(path);
  switch (opened.status) {
    case RegularFileOpen::Status::Opened: break;
    case RegularFileOpen::Status::NotFound:
      result.status = Status::NotFound;
      result.error = opened.error;
      return result;
    case RegularFileOpen::Status::NotRegular: result.status = Status::NotRegular; return result;
    case RegularFileOpen::Status::Unreadable: result.error = opened.error; return result;
  }
  result = read_descriptor(opened.fd, max_bytes);
  ::close(opened.fd);
  return result;
}

namespace {

bool write_all(int fd, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// A temporary beside `path` holding the contents, flushed to disk; its name, or "" with errno
// set. Made with `create_mode` (less the umask), then given `final_mode` when there is one.
std::string write_temporary_beside(const std::string& path, const std::string& contents, mode_t create_mode,
                                   std::optional<mode_t> final_mode) {
  const NewTemporary temp = create_temporary_beside(path, create_mode);
  if (temp.fd < 0) return {};
  bool ok = (!final_mode || ::fchmod(temp.fd, *final_mode) == 0) && write_all(temp.fd, contents) &&
            ::fsync(temp.fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(temp.fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temp.path.c_str());
    errno = failure;
    return {};
  }
  return temp.path;
}

// Puts the file at `target` unless a file of that name exists. Where the file system offers
// no rename that refuses to replace, a hard link does the same.
int place_without_replacing(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

}  // namespace

NewTemporary create_temporary_beside(const std::string& path, mode_t mode) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  NewTemporary temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getentropy(random, sizeof random) != 0) return temp;
    std::string name = path + ".";
    for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      temp.fd = fd;
      temp.path = std::move(name);
      return temp;
    }
    if (errno != EEXIST) return temp;
  }
  errno = EEXIST;
  return temp;
}

bool write_whole_file(const std::string& path, const std::string& contents, mode_t new_mode) {
  // A settings file replaced in place keeps the mode it had: its temporary is made private and
  // given that mode once open. A new file is made with the mode asked for, which open() reduces
  // by the umask.
  struct stat existing {};
  const std::string temp =
      ::stat(path.c_str(), &existing) == 0
          ? write_temporary_beside(path, contents, 0600, static_cast<mode_t>(existing.st_mode & 07777))
          : write_temporary_beside(path, contents, new_mode, std::nullopt);
  if (temp.empty()) return false;
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int failure = errno;
  ::unlink(temp.c_str());
  errno = failure;
  return false;
}

NewWholeFile write_new_whole_file(const std::function<std::string(int)>& name_for, int attempts,
                                  const std::string& contents, mode_t mode) {
  NewWholeFile result;
  if (attempts < 1) {
    result.status = NewWholeFile::Status::NoFreeName;
    return result;
  }
  const std::string temp = write_temporary_beside(name_for(1), contents, mode, std::nullopt);
  if (temp.empty()) {
    result.error = errno;
    return result;
  }
  for (int n = 1; n <= attempts; ++n) {
    const std::string path = name_for(n);
    const int error = place_without_replacing(temp, path);
    if (error == 0) {
      result.status = NewWholeFile::Status::Written;
      result.path = path;
      return result;
    }
    if (error != EEXIST) {
      result.error = error;
      ::unlink(temp.c_str());
      return result;
    }
  }
  ::unlink(temp.c_str());
  result.status = NewWholeFile::Status::NoFreeName;
  return result;
}

}  // namespace os
