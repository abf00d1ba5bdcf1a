// The MIME type of a file judged by its name, as the desktop judges it.
#pragma once

#include <string>

namespace os {

// From the shared MIME database's globs2 files in the data folders (highest weight, then the
// longest pattern), else from the extension table /etc/mime.types; empty when neither knows it.
std::string mime_type_of(const std::string& file_name);

}  // namespace os
