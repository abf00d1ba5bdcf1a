// What arrives: the file a fax is received into, the received entry and its file's name, and the
// receptions a stopped engine left half done.
#include "fax_engine_impl.h"

#include "fax/engine/cut_reception.h"
#include "fax/engine/dial_text.h"
#include "fax/engine/time_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fax {

namespace {

// The result of a received fax whose call broke off.
std::string interrupted_after(int pages, const std::string& why) {
    return "Call interrupted after " + std::to_string(pages) + (pages == 1 ? " page: " : " pages: ") + why;
}

} // namespace

// A received fax is written into this file, made here readable by this user only; it is
// removed again when the call brings no page.
std::string FaxEngine::Impl::incoming_name() {
    const std::string name = folder_.received_dir() + "/.incoming-" + std::to_string(::getpid()) + "-" +
                             std::to_string(++incoming_counter_) + ".tif";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return name;
}

// The answering side's log entry: the pages that arrived, kept also when the call broke.
void FaxEngine::Impl::finish_reception(const ActiveCall& c, const CallOutcome& out, TimePoint now, int seconds) {
    LogEntry r;
    r.state = LogState::Received;
    r.recipient_fax = c.dialled;
    r.remote_id = plain_station_text(out.progress.id_seen_by_answerer);
    r.port = c.rx_port;
    r.pages = r.pages_done = out.progress.pages_received;
    r.duration_seconds = seconds;
    r.connect_speed = out.progress.bit_rate;
    r.send_date = r.sent_date = local_time_text(now);
    r.result = out.completed ? "OK" : interrupted_after(out.progress.pages_received, out.reason);
    std::error_code ec;
    const bool kept = out.progress.pages_received > 0 && std::filesystem::exists(c.rx_temp, ec);
    // The entry names the file under its temporary name until it has its own, so that an
    // engine stopped in between finds the file taken and only gives it its name.
    if (kept) r.files = {r.fax_file = c.rx_temp};
    r.id = store_.add_log(r, "");
    if (kept)
        name_received_file(r);
    else
        std::filesystem::remove(c.rx_temp, ec); // holds no page
    const auto id = r.id;
    events_.push_back([id](EngineListener& l) { l.log_added(id); });
    events_.push_back([id](EngineListener& l) { l.fax_received(id); });
    set_status(c.rx_port, CallStatus::FaxReceived, [&](DeviceStatus& s) {
        s.pages_done = out.progress.pages_received;
        s.log_id = id;
    });
}

// Gives a received fax's file, which its entry names by its temporary name, the name of the
// entry ("faxID.tif"); when that fails the file keeps its name and the entry says so.
void FaxEngine::Impl::name_received_file(LogEntry& r) {
    const std::string temp = r.fax_file;
    const std::string stays = " (the received file stays as " + temp + ")";
    const std::string final_name = folder_.received_dir() + "/fax" + std::to_string(r.id) + ".tif";
    std::error_code ec;
    std::filesystem::rename(temp, final_name, ec);
    if (!ec) {
        r.files = {r.fax_file = final_name};
        if (r.result.size() >= stays.size() && r.result.compare(r.result.size() - stays.size(), stays.size(), stays) == 0)
            r.result.erase(r.result.size() - stays.size());
    } else if (r.result.find(stays) == std::string::npos) {
        r.result += stays;
    }
    store_.update_log(r, "");
}

// What receptions a stopped engine left half done: the ".incoming" files of the received
// folder (the folder's lock says no other engine writes them). Each becomes a received fax
// of its whole pages, named as received faxes are, or goes when it holds none; one that an
// entry names already (the engine stopped before giving it its name) only gets its name.
void FaxEngine::Impl::recover_cut_receptions() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_.received_dir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".recovering-", 0) == 0)
            fs::remove(entry.path(), ec); // a rewrite below that a stopped engine left
        else if (name.rfind(".incoming-", 0) == 0 && entry.path().extension() == ".tif")
            left.push_back(entry.path().string());
    }
    std::sort(left.begin(), left.end());
    for (const std::string& path : left) {
        if (auto named = store_.logs({"fax_file = ?", {path}}); !named.empty()) {
            name_received_file(named.front());
            continue;
        }
        const CutReception cut =
            keep_whole_pages(path, folder_.received_dir() + "/.recovering-" + std::to_string(::getpid()) + ".tif");
        if (cut.pages == 0) {
            fs::remove(path, ec);
            continue;
        }
        LogEntry r;
        r.state = LogState::Received;
        r.remote_id = plain_station_text(cut.remote_id);
        r.pages = r.pages_done = cut.pages;
        r.send_date = r.sent_date = local_time_text(modified_at(path));
        r.result = interrupted_after(cut.pages, "the engine stopped");
        r.files = {r.fax_file = path};
        r.id = store_.add_log(r, "");
        name_received_file(r);
        const auto id = r.id;
        events_.push_back([id](EngineListener& l) { l.log_added(id); });
        events_.push_back([id](EngineListener& l) { l.fax_received(id); });
    }
}

// When a file was last written: a cut reception's last page arrived then.
TimePoint FaxEngine::Impl::modified_at(const std::string& path) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return clock_.now();
    return std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(st.st_mtim.tv_nsec));
}

} // namespace fax
