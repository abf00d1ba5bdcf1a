// Directories: listing their entries without following links, creating and removing them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace os {

enum class EntryKind { File, Directory, Link, Other };

struct DirectoryEntry {
  std::string name;
  EntryKind kind;      // of the entry itself: a link is a Link whatever it points at
  bool hidden;         // the name begins with "."
  std::chrono::system_clock::time_point modified;  // of the entry itself
};

// Every entry except "." and "..", in the order the file system returns them; nothing when
// the folder cannot be opened.
std::optional<std::vector<DirectoryEntry>> list_directory(const std::string& folder);

// These return 0 or the error number of the failure (EEXIST, EACCES, ENOENT ...).
int make_directory(const std::string& path);
int remove_directory(const std::string& path);  // only an empty directory
int remove_file(const std::string& path);       // a link is removed itself, never its target

// A folder of this user that only this user can reach: each missing folder on the way is made
// with mode 0700; the folder itself, when it stands already, must be this user's (a link to a
// folder of this user is followed) and loses the group's and others' rights. 0 or the error
// number (EPERM: another user's; ENOTDIR: no folder).
int make_private_folder(const std::string& path);

// A folder held by its descriptor: its entries are listed, opened and removed relative to it,
// so that a folder of it swapped for a link after it was looked at is never followed.
class OpenFolder {
 public:
  // The folder at `path` (a link that names a folder is followed: the caller named it); nothing
  // when it is no folder or cannot be opened.
  static std::optional<OpenFolder> open(const std::string& path);

  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  ~OpenFolder();

  // The folder `name` inside this one; nothing when it is a link, no folder, or cannot be opened.
  std::optional<OpenFolder> open_inside(const std::string& name) const;
  // As list_directory, for this folder.
  std::optional<std::vector<DirectoryEntry>> list() const;
  // These return 0 or the error number: remove_file removes a file or a link itself (never a
  // folder), remove_directory only an empty folder (never a link).
  int remove_file(const std::string& name) const;
  int remove_directory(const std::string& name) const;

 private:
  explicit OpenFolder(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace os
