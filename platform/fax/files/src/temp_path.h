#pragma once
// Temporary files beside a target, so that a rename puts them in place within one file system.
#include <string>

namespace fax::detail {

// Creates an empty file ".<name>.XXXXXX" in the target's folder (mode 0600) and returns its
// path; "" when the folder cannot be written.
std::string make_temp_beside(const std::string& target);

// The folder part of a path ("." when it has none).
std::string folder_of(const std::string& path);

} // namespace fax::detail
