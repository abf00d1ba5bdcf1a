/*
 * Reads and writes the layer's files whole through os::read_whole_file and os::write_whole_file,
 * turning a failure into std::runtime_error that carries the path and strerror(errno).
 */
#include "stored_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "os/whole_file.h"

namespace automation::detail {

void store_file(const std::filesystem::path& path, const std::string& content) {
    std::error_code ec;
    // A folder that cannot be created is not reported here; the write that follows fails and
    // reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!os::write_whole_file(path.string(), content))
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}

std::optional<std::string> load_file(const std::filesystem::path& path) {
    std::optional<std::string> content = os::read_whole_file(path.string());
    // ENOENT is no error: the empty optional reaches the caller.
    if (!content && errno != ENOENT)
        throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
    return content;
}

}  // namespace automation::detail
