// Modification times of files, links and directories, read and set on the entry itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace os {

using FileTime = std::chrono::system_clock::time_point;

// Nothing when the entry does not exist. A link's own time, not its target's.
std::optional<FileTime> modification_time(const std::string& path);

// Sets the entry's access and modification times; a link's own times. False on failure.
bool set_modification_time(const std::string& path, FileTime when);

}  // namespace os
