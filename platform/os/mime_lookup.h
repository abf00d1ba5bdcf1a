// The MIME type lookup with the extension table named: private to the os layer, so that a
// reader of its own table (the fuzz target) goes through the same code as /etc/mime.types.
#pragma once

#include <string>

namespace os::detail {

// As os::mime_type_of, with `extension_table` in place of /etc/mime.types.
std::string mime_type_of(const std::string& file_name, const std::string& extension_table);

}  // namespace os::detail
