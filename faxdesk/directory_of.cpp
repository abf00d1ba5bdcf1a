/*
 * Finds the folder part by searching for the last '/' from the end of the path.
 */
#include "directory_of.h"

namespace faxdesk {

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

}  // namespace faxdesk
