// Files the layer writes are replaced whole: written beside the target, then renamed over it,
// so a reader sees the old file or the new one, never half of one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace automation::detail {

// Throws std::runtime_error naming the file when it cannot be written.
void write_whole_file(const std::filesystem::path& path, const std::string& content);
// Nothing when the file does not exist; throws std::runtime_error when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace automation::detail
