#include "debug_log.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <ctime>

#include "odbctext/password_mask.h"

namespace {

// The text on one line: each run of CR and LF becomes one blank, and none is left at either end.
std::string OnOneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    bool breakPending = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            breakPending = true;
            continue;
        }
        if (breakPending && !line.empty()) line.push_back(' ');
        breakPending = false;
        line.push_back(c);
    }
    return line;
}

}  // namespace

CDebugLog::CDebugLog(std::filesystem::path file, LineEnd lineEnd, Clock clock)
    : m_file(std::move(file)), m_lineEnd(lineEnd), m_clock(std::move(clock)) {
    if (!m_clock) m_clock = [] { return std::chrono::system_clock::now(); };
}

std::filesystem::path CDebugLog::PathBesideModule(const void* addressInModule) {
    Dl_info info{};
    if (dladdr(addressInModule, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
    std::filesystem::path module(info.dli_fname);
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(module, ignored);
    if (!absolute.empty()) module = absolute;
    // Only the file name is lower-cased: folders keep their case on this file system.
    std::string name = module.filename().string();
    name = name.substr(0, name.find('.'));
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return module.parent_path() / (name + ".log");
}

void CDebugLog::WriteLog(std::string_view text) const {
    std::string line = FormatLogLine(m_clock(), OnOneLine(odbctext::LogTextWithoutPasswords(text)));
    line += m_lineEnd == LineEnd::CRLF ? "\r\n" : "\n";
    const int fd = ::open(m_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // A writer killed in the middle of its line leaves the file without a line end: this line
    // starts on a line of its own all the same.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
        line.insert(0, m_lineEnd == LineEnd::CRLF ? "\r\n" : "\n");
    }
    // One write per line keeps lines whole when several writers append.
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string FormatLogLine(std::chrono::system_clock::time_point when, std::string_view text) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line(stamp, length);
    line += ": ";
    line.append(text);
    return line;
}
