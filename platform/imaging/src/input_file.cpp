/*
 * Opens a page file for reading, first as a descriptor from os::open_regular_file and then wrapped
 * in a FILE. Each failure returns -1 or nullptr and sets the error text; other open statuses leave
 * the text unchanged.
 */
#include "input_file.h"

#include <unistd.h>

#include <cstring>

#include "os/whole_file.h"

namespace imaging::detail {

int open_input_descriptor(const std::string& path, std::string& error) {
  const os::RegularFileOpen opened = os::open_regular_file(path);
  switch (opened.status) {
    case os::RegularFileOpen::Status::Opened: return opened.fd;
    case os::RegularFileOpen::Status::NotRegular: error = "it is not a regular file"; break;
    case os::RegularFileOpen::Status::NotFound:
    case os::RegularFileOpen::Status::Unreadable: error = std::strerror(opened.error); break;
  }
  return -1;
}

std::FILE* open_input_file(const std::string& path, std::string& error) {
  const int fd = open_input_descriptor(path, error);
  if (fd < 0) return nullptr;
  // When fdopen fails the descriptor still belongs to this function. errno is copied into the
  // message before close, which could overwrite it.
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace imaging::detail
