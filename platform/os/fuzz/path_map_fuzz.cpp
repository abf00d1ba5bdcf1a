// Reads the input as a CORVANE_PATH_MAP value and stored paths: the text up to the first byte
// 0x1F is the map, each line after it a stored Windows path to map. Two entries of the
// target's own come first, a drive and a share, so that every path under their prefixes has a
// known answer: it lands in that entry's folder (or is refused), never beside it, whatever the
// rest of the map says. Every answer is a path with "/" only.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "os/path_map.h"

namespace {

constexpr std::string_view kDriveRoot = "/fuzz/drive";
constexpr std::string_view kShareRoot = "/fuzz/share";

std::string lower_slashed(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The root a stored path must land in by the target's own entries: Q: and \\fuzzhost\docs
// (the share followed by a separator or nothing).
std::optional<std::string_view> own_root(std::string_view stored) {
  const std::string path = lower_slashed(stored);
  if (path.rfind("q:", 0) == 0) return kDriveRoot;
  constexpr std::string_view share = "//fuzzhost/docs";
  if (path.rfind(share, 0) == 0 && (path.size() == share.size() || path[share.size()] == '/')) return kShareRoot;
  return std::nullopt;
}

bool inside(std::string_view path, std::string_view root) {
  return path.rfind(root, 0) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

[[noreturn]] void fail(const char* what, std::string_view stored, const std::optional<std::string>& local) {
  std::fprintf(stderr, "%s: \"%.*s\" -> \"%s\"\n", what, static_cast<int>(stored.size()), stored.data(),
               local ? local->c_str() : "(refused)");
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\x1f');
  const std::string_view text = input.substr(0, split);
  const std::string_view paths = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const std::string own = "Q:=" + std::string(kDriveRoot) + ";\\\\FuzzHost\\Docs=" + std::string(kShareRoot) + "\n";
  const os::PathMap map = os::PathMap::parse(own + std::string(text));
  if (map.empty()) __builtin_trap();
  (void)os::PathMap::parse(text);

  size_t start = 0;
  while (start <= paths.size()) {
    size_t end = paths.find('\n', start);
    if (end == std::string_view::npos) end = paths.size();
    const std::string_view stored = paths.substr(start, end - start);
    start = end + 1;
    const std::optional<std::string> local = map.map(stored);
    if (local && local->find('\\') != std::string::npos) fail("a backslash stays", stored, local);
    if (const auto root = own_root(stored); root && local && !inside(*local, *root))
      fail("mapped outside its entry's folder", stored, local);
  }
  return 0;
}
