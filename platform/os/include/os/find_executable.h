// The program the desktop would open a document with.
#pragma once

#include <optional>
#include <string>

namespace os {

// The full path of the program: the document's MIME type, the default application for it
// (mimeapps.list, defaults.list, then the desktop's association cache), the program of that
// application's Exec line found on PATH. Empty when the document does not exist or no program
// is found.
std::string find_executable(const std::string& document);

// The desktop file id ("viewer.desktop") of the default application for the type, when one is
// installed.
std::optional<std::string> default_application(const std::string& mime_type);

// The program named by the Exec line of the installed desktop file, resolved on PATH.
std::optional<std::string> desktop_entry_program(const std::string& desktop_id);

// The program's full path: the name itself when it holds a "/", else the first PATH folder that
// holds an executable file of that name.
std::optional<std::string> find_on_path(const std::string& program);

}  // namespace os
