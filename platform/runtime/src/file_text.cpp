#include "file_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace runtime::detail {

FileStatus read_file(const std::string& path, std::string* out, std::string* error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int code = errno;
    if (error) *error = path + ": " + std::strerror(code);
    return code == ENOENT ? FileStatus::Missing : FileStatus::Unreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    if (error) *error = path + ": not a regular file";
    return FileStatus::Unreadable;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": " + std::strerror(errno);
    return FileStatus::Unreadable;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    if (error) *error = path + ": read error";
    return FileStatus::Unreadable;
  }
  *out = text.str();
  return FileStatus::Ok;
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
