#include "work_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "docauto/error.h"
#include "os/directory.h"
#include "os/whole_file.h"

namespace docauto::detail {

namespace fs = std::filesystem;

namespace {

// The letters' folder under the user's cache, and the folder of ours it is in: private, since
// letters hold the names and details of the people they are written to.
fs::path private_letters_folder(const fs::path& cache) {
    const fs::path ours = cache / "corvane", letters = ours / "letters";
    for (const fs::path& folder : {ours, letters}) {
        if (const int error = os::make_private_folder(folder.string()); error != 0)
            throw AutomationError(ErrorNumber::SaveFailed, "The letter could not be written to \"" + letters.string() +
                                                               "\": " + folder.string() + ": " +
                                                               (error == EPERM ? "it belongs to another user"
                                                                               : std::strerror(error)) +
                                                               ".");
    }
    return letters;
}

}  // namespace

fs::path default_work_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/') return private_letters_folder(cache);
    const char* home = std::getenv("HOME");
    if (home && *home) return private_letters_folder(fs::path(home) / ".cache");
    // Everyone may create folders and links in the temporary folder: the letters' folder there
    // is this user's own, made private, and refused when someone else's stands in its place.
    const fs::path folder = fs::temp_directory_path() / ("corvane-letters-" + std::to_string(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw AutomationError(ErrorNumber::SaveFailed, "The letter could not be written to \"" + folder.string() +
                                                           "\": " + std::strerror(errno) + ".");
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        throw AutomationError(ErrorNumber::SaveFailed, "The letter could not be written to \"" + folder.string() +
                                                           "\": it is not a private folder of this user.");
    return folder;
}

fs::path write_new_file(const fs::path& folder, const std::string& stem, const std::string& extension,
                        const std::string& bytes) {
    auto failed = [&](const std::string& why) {
        return AutomationError(ErrorNumber::SaveFailed,
                               "The letter could not be written to \"" + folder.string() + "\": " + why + ".");
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw failed(ec.message());

    // The letter takes its numbered name only once it is written whole, so a write cut short
    // never leaves an empty or partial letter under the name.
    const os::NewWholeFile written = os::write_new_whole_file(
        [&](int n) { return (folder / (stem + " " + std::to_string(n) + extension)).string(); }, 99999, bytes,
        0600);
    if (written.status == os::NewWholeFile::Status::Written) return written.path;
    if (written.status == os::NewWholeFile::Status::Failed) throw failed(std::strerror(written.error));
    throw failed("no free file name is left");
}

}  // namespace docauto::detail
