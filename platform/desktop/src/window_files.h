// Where the desktop keeps its windows, hooks and the request sockets of its programs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "desktop/types.h"
#include "desktop/window_record.h"

namespace desktop::detail {

std::filesystem::path window_file(WindowHandle handle);
std::filesystem::path request_socket(pid_t pid);

// The record of a window whose process still runs; nothing for a stale or unreadable one.
std::optional<WindowRecord> live_window(WindowHandle handle);
std::vector<WindowRecord> live_windows();

}  // namespace desktop::detail
