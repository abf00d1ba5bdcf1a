#include "os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace os {

std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return contents.str();
}

RegularFileRead read_regular_file(const std::string& path, std::size_t max_bytes) {
  using Status = RegularFileRead::Status;
  RegularFileRead result;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    result.status = errno == ENOENT || errno == ENOTDIR ? Status::NotFound : Status::Unreadable;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.status = Status::NotRegular;
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    result.status = Status::TooLarge;
    return result;
  }
  // Without blocking, in case the name was replaced by a pipe since; checked again once open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return result;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status = Status::NotRegular;
    return result;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return result;
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
      // The file grew while it was read.
      ::close(fd);
      result.status = Status::TooLarge;
      return result;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  result.status = Status::Read;
  result.bytes = std::move(bytes);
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

}  // namespace

bool write_whole_file(const std::string& path, const std::string& contents) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> temp_name(pattern.begin(), pattern.end());
  temp_name.push_back('\0');
  int fd = ::mkstemp(temp_name.data());
  if (fd < 0) return false;

  // mkstemp creates the file 0600; a settings file replaced in place keeps the mode it had,
  // a new one gets the usual mode for new files.
  struct stat existing {};
  mode_t mode;
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, contents) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(temp_name.data(), path.c_str()) == 0) return true;
  ::unlink(temp_name.data());
  return false;
}

}  // namespace os
