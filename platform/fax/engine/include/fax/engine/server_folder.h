#pragma once
// The fax server's folder: the log store, the lines file, the received faxes and the prepared
// outgoing pages. One engine at a time holds it, through a lock file that names the holder.
#include <string>

namespace fax {

class ServerFolder {
public:
    // $CORVANE_FAX_DIR, else $XDG_DATA_HOME/corvane/fax, else ~/.local/share/corvane/fax.
    static std::string default_path();

    // Makes the folder (mode 0700) and its sub-folders and takes the lock; EngineError
    // FolderInUse names the process holding it, FolderUnusable says what failed.
    explicit ServerFolder(std::string path);
    ~ServerFolder();
    ServerFolder(const ServerFolder&) = delete;
    ServerFolder& operator=(const ServerFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string store_path() const { return path_ + "/faxserver.sqlite"; }
    std::string lines_path() const { return path_ + "/lines.conf"; }
    std::string received_dir() const { return path_ + "/received"; }
    std::string outgoing_dir() const { return path_ + "/outgoing"; }

private:
    std::string path_;
    int lock_fd_ = -1;
};

} // namespace fax
