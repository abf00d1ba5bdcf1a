#include "document_path.h"

#include <algorithm>

namespace {

std::string WithSlashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Whether the path, read from its folder, ever goes above that folder.
bool ClimbsOut(std::string_view path) {
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            if (--depth < 0) return true;
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> DocumentFilePath(std::string_view basePath, std::string_view location) {
    std::string base = WithSlashes(basePath);
    const std::string file = WithSlashes(location);
    if (base.empty() && file.empty()) return std::nullopt;
    if (ClimbsOut(file)) return std::nullopt;
    if (!base.empty() && base.back() != '/') base += '/';
    std::string path = base + file;
    // Whatever opens the file reads a leading "-" as an option.
    if (path.front() == '-') path.insert(0, "./");
    return path;
}
