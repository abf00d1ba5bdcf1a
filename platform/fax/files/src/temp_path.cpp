/*
 * Finds a file's folder and creates an empty, uniquely named hidden file in it, whose path a
 * caller can later rename onto the target.
 */
#include "temp_path.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace fax::detail {

std::string folder_of(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string make_temp_beside(const std::string& target) {
    const std::filesystem::path path(target);
    std::string pattern = (std::filesystem::path(folder_of(target)) /
                           ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp fills in the six X's in place, so pattern must be writable; the descriptor is closed
    // at once and only the created file is kept.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

} // namespace fax::detail
