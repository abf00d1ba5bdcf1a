// Local stream sockets carrying one request line and one answer line.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace desktop::detail {

// A connected socket, or -1 when nobody listens there.
int connect_to(const std::filesystem::path& path);
// A listening socket bound to the path (a stale socket file there is replaced); -1 on failure.
int listen_at(const std::filesystem::path& path);

// The longest line read: requests and answers are short lines, and a peer that sends more is
// not held in memory.
inline constexpr std::size_t kLongestLine = 64 * 1024;

// Whether the process at the other end of a connected local socket runs as this process's
// user (its effective user id when it connected, SO_PEERCRED).
bool peer_is_this_user(int fd);

bool write_line(int fd, const std::string& line);
// Up to the first line break or the end; nothing when the time runs out first or the line is
// longer than kLongestLine.
std::optional<std::string> read_line(int fd, std::chrono::milliseconds timeout);

}  // namespace desktop::detail
