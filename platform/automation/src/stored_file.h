// The layer's own files (the class registry, property files), read and written whole through
// the os layer; a failure throws, naming the file and the reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace automation::detail {

// Creates the file's folder when missing, then replaces the file whole. Throws
// std::runtime_error when it cannot be written.
void store_file(const std::filesystem::path& path, const std::string& content);
// Nothing when the file does not exist; throws std::runtime_error when it cannot be read.
std::optional<std::string> load_file(const std::filesystem::path& path);

}  // namespace automation::detail
