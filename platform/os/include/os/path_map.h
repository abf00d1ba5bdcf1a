// Stored Windows paths to local ones: a drive letter ("C:") or a share ("\\server\share") is
// replaced by the local folder it is mapped to. Written as "prefix=folder" entries separated by
// ";" or line breaks, e.g. "C:=/srv/c;\\files\scans=/mnt/scans".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

class PathMap {
 public:
  PathMap() = default;
  // Entries without "=", or with an empty side, are skipped.
  static PathMap parse(std::string_view text);

  // The local path with "\" turned into "/". A path with a drive letter or a share prefix is
  // mapped through the entry of its prefix (letters compared without case); none when no
  // entry has it, or when its ".." climbs above the mapped root, so that nothing outside the
  // mapped roots is reached. Other paths stay as they are.
  std::optional<std::string> map(std::string_view stored) const;

  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // prefix (lower case, "/"), folder
};

// Whether a path ("/" separators), read from its folder, ever goes above that folder with "..":
// the rule every stored path that must stay inside its folder is held to.
bool climbs_out(std::string_view path);

}  // namespace os
