/*
 * Opens, listens on and talks over local stream sockets named by paths, one line at a time. Each
 * exchange is one request line and one answer line. Reads are bounded in time and length, and the
 * listener is non-blocking, so a server can take every waiting client and then return.
 */
#include "socket_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop::detail {

namespace {

bool fill_address(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The path and its terminating zero must both fit in sun_path, so a path exactly as long as
  // sun_path is refused.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

int connect_to(const std::filesystem::path& path) {
  sockaddr_un address{};
  if (!fill_address(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int done = 0;
  do {
    done = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (done < 0 && errno == EINTR);
  if (done < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int listen_at(const std::filesystem::path& path) {
  sockaddr_un address{};
  if (!fill_address(path, address)) return -1;
  // Non-blocking, so accepting with no client waiting fails at once instead of stalling.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 || ::listen(fd, 16) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool peer_is_this_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == ::geteuid();
}

bool write_line(int fd, const std::string& line) {
  const std::string text = line + '\n';
  std::size_t done = 0;
  while (done < text.size()) {
    // MSG_NOSIGNAL turns a write to a peer that has closed into an error, instead of a SIGPIPE
    // that would end this process.
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> read_line(int fd, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (true) {
    // The timeout covers the whole line, not each read: with 2000 ms allowed and 1500 ms already
    // spent, the next poll waits at most 500 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd watch{fd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[512];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return std::nullopt;
    // At end of stream, text received without a line break still counts as the line.
    if (n == 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
    line.append(buffer, static_cast<std::size_t>(n));
    // Any bytes after the first line break are dropped.
    if (const std::size_t end = line.find('\n'); end != std::string::npos) {
      if (end > kLongestLine) return std::nullopt;
      return line.substr(0, end);
    }
    if (line.size() > kLongestLine) return std::nullopt;
  }
}

}  // namespace desktop::detail
