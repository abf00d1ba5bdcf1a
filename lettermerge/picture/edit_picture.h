// Editing a picture in the picture editor ("mspaint.exe") with the command "Save to Corvane"
// added to its first menu and served by the hook library cvnhook.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "desktop/types.h"

// Starts the editor on the picture and returns when the editor has ended: the value of the
// hook library's GetExitValue when the library was loaded (with all of its three exports),
// otherwise 0; also 0 when the editor cannot be started. The host's events are processed while
// it waits. A call made while one is waiting on the same thread returns 0 at once.
std::int32_t EditPicture(const std::string& pic_path, const std::filesystem::path& help_file_path);

// The topmost top-level window, without parent or owner, of the process whose title (read up
// to 999 characters) contains "Paint" (the case counts).
std::optional<desktop::WindowHandle> FindPaintWindow(pid_t pid);
