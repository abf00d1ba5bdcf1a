/*
 * Opens the fax server's folder for one engine at a time. The constructor trims trailing slashes,
 * so "/srv/fax//" becomes "/srv/fax" while "/" stays "/". It makes the folder and the folders
 * named by received_dir() and outgoing_dir() private, then takes an exclusive, non-blocking flock
 * on engine.lock. It then writes the holder's pid and program name into that file, so a second
 * engine is refused with FolderInUse naming who holds it. The destructor releases the lock;
 * default_path() picks the folder from CORVANE_FAX_DIR, else XDG_DATA_HOME, else
 * HOME/.local/share.
 */
#include "fax/engine/server_folder.h"

#include "fax/engine/engine_error.h"
#include "os/directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fax {

namespace {

// An unset variable reads as empty, which default_path() treats the same as one set to "".
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The faxes and logs it holds are for this user only.
void make_private_folder(const std::string& path) {
    // EPERM gets its own message; any other error code is reported with its strerror text.
    if (const int error = os::make_private_folder(path); error != 0)
        throw EngineError(EngineErrc::FolderUnusable,
                          "The fax server folder " + path + " cannot be made private: " +
                              (error == EPERM ? std::string("it belongs to another user") : std::strerror(error)));
}

std::string program_name() {
    // The process's command name as the kernel keeps it; empty when the file cannot be read.
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

std::string ServerFolder::default_path() {
    if (std::string dir = env("CORVANE_FAX_DIR"); !dir.empty()) return dir;
    std::string data = env("XDG_DATA_HOME");
    if (data.empty()) data = env("HOME") + "/.local/share";
    return data + "/corvane/fax";
}

ServerFolder::ServerFolder(std::string path) : path_(std::move(path)) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
    make_private_folder(path_);
    for (const std::string& sub : {received_dir(), outgoing_dir()}) make_private_folder(sub);
    const std::string lock_path = path_ + "/engine.lock";
    // Created with mode 0600 when absent; an existing file keeps its content until the lock is
    // won.
    lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_fd_ < 0)
        throw EngineError(EngineErrc::FolderUnusable,
                          "The lock file " + lock_path + " cannot be opened: " + std::strerror(errno));
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because opening and reading the file below can change errno.
        const int error = errno;
        // The previous holder's line is read before the descriptor is closed, only to name it in
        // the error.
        std::ifstream in(lock_path);
        std::string holder;
        std::getline(in, holder);
        ::close(lock_fd_);
        lock_fd_ = -1;
        // EWOULDBLOCK means another process holds the lock; any other failure means the file
        // cannot be locked at all.
        if (error == EWOULDBLOCK)
            throw EngineError(EngineErrc::FolderInUse,
                              "The fax server folder " + path_ + " is in use by " +
                                  (holder.empty() ? std::string("another engine") : holder));
        throw EngineError(EngineErrc::FolderUnusable,
                          "The lock file " + lock_path + " cannot be locked: " + std::strerror(error));
    }
    const std::string holder =
        "process " + std::to_string(::getpid()) + " (" + program_name() + ")\n";
    // Truncating first means a shorter holder line leaves no tail from a longer one written
    // before.
    if (::ftruncate(lock_fd_, 0) != 0 ||
        ::pwrite(lock_fd_, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size())) {
        // The lock holds all the same; only the holder's name is missing for the next one.
    }
}

ServerFolder::~ServerFolder() {
    if (lock_fd_ >= 0) {
        ::flock(lock_fd_, LOCK_UN);
        ::close(lock_fd_);
    }
}

} // namespace fax
