// Files read and written whole. A write goes to a temporary file in the same folder that is
// then renamed over the target, so a reader sees the old contents or the new, never a part.
#pragma once

#include <optional>
#include <string>

namespace os {

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

// Replaces (or creates) the file; an existing file keeps its permission bits. False, with the
// target untouched and no temporary file left behind, when any step fails.
bool write_whole_file(const std::string& path, const std::string& contents);

}  // namespace os
