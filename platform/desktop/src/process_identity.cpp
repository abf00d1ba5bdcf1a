#include "process_identity.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

namespace desktop::detail {

std::optional<std::uint64_t> running_process_start(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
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
