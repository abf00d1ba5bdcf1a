#include "process_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <sstream>
#include <string>

namespace desktop::detail {

namespace {

// The process's status line, or nothing. A process that ends while its line is read makes the
// read fail (ESRCH): that is an answer like any other, never an exception (a stream buffer read
// through iterators throws on such a failure).
std::optional<std::string> read_stat_line(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    ::close(fd);
    if (got < 0) return std::nullopt;
    return text;
  }
}

}  // namespace

std::optional<std::uint64_t> running_process_start(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  const std::optional<std::string> line = read_stat_line(pid);
  if (!line) return std::nullopt;
  const std::string& text = *line;
  // The command name may hold blanks and parentheses: the fields start after the last ")".
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  std::string state;
  fields >> state;
  if (state.empty() || state == "Z" || state == "X") return std::nullopt;
  std::string skipped;
  for (int field = 4; field < 22 && fields >> skipped; ++field) {
  }
  std::uint64_t started = 0;
  if (!(fields >> started)) return std::nullopt;
  return started;
}

bool is_same_running_process(pid_t pid, std::uint64_t started) {
  const auto now = running_process_start(pid);
  return now && *now == started;
}

std::uint64_t own_start_time() {
  static const std::uint64_t started = running_process_start(::getpid()).value_or(0);
  return started;
}

std::uint64_t new_handle() {
  static std::atomic<std::uint32_t> count{0};
  return (static_cast<std::uint64_t>(::getpid()) << 24) | (++count & 0xFFFFFF);
}

}  // namespace desktop::detail
