/*
 * Reads and sets a file's modification time as a FileTime, converting to and from timespec. Both
 * act on a symbolic link itself, not on its target. Setting also gives the access time the same
 * value.
 */
#include "os/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace os {

namespace {

FileTime from_timespec(const timespec& when) {
  using namespace std::chrono;
  return FileTime(duration_cast<FileTime::duration>(seconds(when.tv_sec) + nanoseconds(when.tv_nsec)));
}

timespec to_timespec(FileTime when) {
  using namespace std::chrono;
  auto since = when.time_since_epoch();
  // floor keeps tv_nsec within 0..999999999 for times before the epoch.
  auto whole = floor<seconds>(since);
  timespec result{};
  result.tv_sec = static_cast<time_t>(whole.count());
  result.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(since - whole).count());
  return result;
}

}  // namespace

std::optional<FileTime> modification_time(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return from_timespec(info.st_mtim);
}

bool set_modification_time(const std::string& path, FileTime when) {
  timespec times[2] = {to_timespec(when), to_timespec(when)};
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace os
