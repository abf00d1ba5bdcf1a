/*
 * Joins a stored base folder and location into one slash-separated local path, refusing locations
 * that os::climbs_out reports and putting "./" before a leading dash.
 */
#include "document_path.h"

#include "os/path_map.h"

#include <algorithm>

namespace {

std::string WithSlashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

}  // namespace

std::optional<std::string> DocumentFilePath(std::string_view basePath, std::string_view location) {
    std::string base = WithSlashes(basePath);
    const std::string file = WithSlashes(location);
    // Past this check one part has text, so path is never empty when front() reads it.
    if (base.empty() && file.empty()) return std::nullopt;
    if (os::climbs_out(file)) return std::nullopt;
    if (!base.empty() && base.back() != '/') base += '/';
    std::string path = base + file;
    // Whatever opens the file reads a leading "-" as an option.
    if (path.front() == '-') path.insert(0, "./");
    return path;
}
