#include "file_text.h"

#include <cerrno>
#include <cstring>

#include "os/whole_file.h"

namespace runtime::detail {

FileStatus read_file(const std::string& path, std::string* out, std::string* error) {
  // The application's files and the key script named on the command line are read only when
  // they are regular files, so that a named pipe in their place cannot hold the start-up.
  os::FileRead read = os::read_regular_file(path);
  switch (read.status) {
    case os::FileRead::Status::Read: *out = std::move(read.bytes); return FileStatus::Ok;
    case os::FileRead::Status::NotRegular:
      if (error) *error = path + ": not a regular file";
      return FileStatus::Unreadable;
    case os::FileRead::Status::NotFound:
    case os::FileRead::Status::TooLarge:
    case os::FileRead::Status::Unreadable: break;
  }
  if (error) *error = path + ": " + std::strerror(read.error != 0 ? read.error : EFBIG);
  return read.status == os::FileRead::Status::NotFound && read.error == ENOENT ? FileStatus::Missing
                                                                                 : FileStatus::Unreadable;
}

bool read_file_text(const std::string& path, std::string* out, std::string* error) {
  return read_file(path, out, error) == FileStatus::Ok;
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool is_plain_file_name(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace runtime::detail
