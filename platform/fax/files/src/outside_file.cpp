/*
 * Opens and reads files from outside through the os layer's regular-file calls, turning each
 * failure status into a FileError that names the path.
 */
#include "outside_file.h"

#include "fax/fax_file.h"
#include "os/whole_file.h"

#include <unistd.h>

#include <cstring>

namespace fax::detail {

namespace {

// Only NotRegular has its own wording; any other failure is described from the errno value the os
// layer returned.
std::string why_not(os::RegularFileOpen::Status status, int error) {
    if (status == os::RegularFileOpen::Status::NotRegular) return "it is not a regular file";
    return std::strerror(error);
}

} // namespace

std::FILE* open_outside_file(const std::string& path) {
    const os::RegularFileOpen opened = os::open_regular_file(path);
    if (opened.status != os::RegularFileOpen::Status::Opened)
        throw FileError(path + ": cannot open the file (" + why_not(opened.status, opened.error) + ")");
    std::FILE* file = ::fdopen(opened.fd, "rb");
    // When fdopen fails the descriptor is still owned here, so it is closed before throwing.
    if (!file) {
        ::close(opened.fd);
        throw FileError(path + ": cannot open the file");
    }
    return file;
}

std::string read_outside_file(const std::string& path, const std::string& what) {
    os::FileRead read = os::read_regular_file(path);
    switch (read.status) {
    case os::FileRead::Status::Read: return std::move(read.bytes);
    case os::FileRead::Status::NotRegular:
        throw FileError(path + ": cannot open " + what + " (it is not a regular file)");
    case os::FileRead::Status::NotFound: throw FileError(path + ": cannot open " + what);
    // Too large and unreadable both fall through to the single "cannot read" message below.
    case os::FileRead::Status::TooLarge:
    case os::FileRead::Status::Unreadable: break;
    }
    throw FileError(path + ": cannot read " + what);
}

} // namespace fax::detail
