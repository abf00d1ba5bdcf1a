// The folder part of a path, as the monitor hands paths around.
#pragma once

#include <string>

namespace faxdesk {

// The path up to and including its last "/" (this platform's separator); "" for a path
// without one. A path that ends with "/" comes back as it is.
std::string DirectoryOf(const std::string& path);

}  // namespace faxdesk
