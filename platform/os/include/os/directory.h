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

}  // namespace os
