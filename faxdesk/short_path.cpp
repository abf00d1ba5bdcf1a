/*
 * Answers the short-path query with the canonical absolute path that realpath gives.
 */
#include "short_path.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace faxdesk {

std::optional<std::string> SystemShortPath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    std::string result = resolved.get();
    // realpath drops a trailing slash, so one that was asked with is put back: "dir/" stays
    // "dir/".
    if (path.back() == '/' && result.back() != '/') result += '/';
    return result;
}

}  // namespace faxdesk
