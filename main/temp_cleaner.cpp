// The temporary-directory cleaner: removes the application's old files and folders by name
// prefix and age.
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

#include "installed_functions.h"
#include "module.h"
#include "os/clock.h"
#include "os/directory.h"

namespace {

constexpr std::size_t kPatternLimit = 1040;  // the search pattern's buffer
constexpr std::size_t kRemovedPathLimit = 260;  // each path removed, as Windows paths are bounded

// Days since 1970-01-01 of the local calendar date of a moment.
long long local_day(std::chrono::system_clock::time_point when) {
  time_t seconds = std::chrono::system_clock::to_time_t(when);
  tm local{};
  localtime_r(&seconds, &local);
  using namespace std::chrono;
  year_month_day date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                      day(static_cast<unsigned>(local.tm_mday))};
  return sys_days(date).time_since_epoch().count();
}

std::string joined(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

bool has_prefix(const std::string& name, const std::string& prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

class TempCleaner {
 public:
  TempCleaner(std::string directory, std::string prefix, int limit)
      : directory_(std::move(directory)),
        prefix_(std::move(prefix)),
        limit_(limit),
        today_(local_day(os::clock().now())) {}

  void run() {
    if (directory_.empty() || joined(directory_, "*.*").size() >= kPatternLimit) return;
    // Everything below the folder is reached through its descriptor and never through a link,
    // so a folder swapped for a link while it is cleaned leads nowhere outside.
    const std::optional<os::OpenFolder> folder = os::OpenFolder::open(directory_);
    if (!folder) return;
    remove_old_files(*folder);
    remove_old_directories(*folder);
  }

 private:
  // Age in calendar days between the entry's local date and today's.
  bool is_old(const os::DirectoryEntry& entry) const { return today_ - local_day(entry.modified) > limit_; }

  // `path` is the entry's whole path, whose length is bounded as Windows paths are.
  static void remove_file(const os::OpenFolder& folder, const std::string& name, const std::string& path) {
    if (path.size() < kRemovedPathLimit) folder.remove_file(name);
  }

  // Links count as files: removed themselves, never followed out of the folder.
  void remove_old_files(const os::OpenFolder& folder) {
    auto entries = folder.list();
    if (!entries) return;
    for (const os::DirectoryEntry& entry : *entries) {
      if (entry.kind == os::EntryKind::Directory || entry.hidden || !has_prefix(entry.name, prefix_)) continue;
      if (is_old(entry)) remove_file(folder, entry.name, joined(directory_, entry.name));
    }
  }

  // Only the plain files of an old folder go; a folder that still holds a subfolder or a hidden
  // file stays.
  void remove_old_directories(const os::OpenFolder& folder) {
    auto entries = folder.list();
    if (!entries) return;
    for (const os::DirectoryEntry& entry : *entries) {
      if (entry.kind != os::EntryKind::Directory || !has_prefix(entry.name, prefix_) || !is_old(entry)) continue;
      const std::string path = joined(directory_, entry.name);
      if (path.size() >= kRemovedPathLimit) continue;
      if (const std::optional<os::OpenFolder> inside = folder.open_inside(entry.name)) {
        if (auto items = inside->list()) {
          for (const os::DirectoryEntry& item : *items) {
            if (item.kind == os::EntryKind::Directory || item.hidden) continue;
            remove_file(*inside, item.name, joined(path, item.name));
          }
        }
      }
      folder.remove_directory(entry.name);
    }
  }

  std::string directory_;
  std::string prefix_;
  long long limit_;
  long long today_;
};

}  // namespace

using corvmain::installed::text_of;

extern "C" {

// An entry's age is taken from its modification time: Linux keeps no creation time that can
// be set, and for files the application writes once the two are the same. An empty directory
// name is refused rather than taken as the root.
void cleanTempDirectory(char* directory, char* prefix, int limit) {
  TempCleaner(text_of(directory), text_of(prefix), limit).run();
}

}  // extern "C"
