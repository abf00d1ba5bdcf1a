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
#include "os/whole_file.h"

namespace docauto::detail {

namespace fs = std::filesystem;

fs::path default_work_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/') return fs::path(cache) / "corvane" / "letters";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".cache" / "corvane" / "letters";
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

    for (int n = 1; n < 100000; ++n) {
        fs::path path = folder / (stem + " " + std::to_string(n) + extension);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw failed(std::strerror(errno));
        }
        ::close(fd);
        if (!os::write_whole_file(path.string(), bytes)) {
            ::unlink(path.c_str());
            throw failed("the file \"" + path.filename().string() + "\" could not be written");
        }
        return path;
    }
    throw failed("no free file name is left");
}

}  // namespace docauto::detail
