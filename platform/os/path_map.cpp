/*
 * Turns stored Windows paths into local ones through prefix-to-folder entries. parse splits the
 * text on ";" and line breaks. It brings each left side to a lower-case "c:" or "//server/share"
 * prefix and each right side to a "/" folder without trailing slashes. map derives the same prefix
 * from a path and joins the rest onto the first entry with that prefix. It refuses any rest that
 * climbs_out reports leaving the root.
 */
#include "os/path_map.h"

#include <algorithm>
#include <cctype>

namespace os {

namespace {

std::string with_slashes(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// "c:" or "//server/share" of a path already in "/" form; "" for a path without either.
std::string windows_prefix(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    return lower(path.substr(0, 2));
  if (path.rfind("//", 0) != 0) return "";
  const std::size_t server_end = path.find('/', 2);
  // With no "/" after the server ("//files") or an empty server ("///x"), the whole lowered path
  // is the prefix.
  if (server_end == std::string::npos || server_end == 2) return lower(path);
  const std::size_t share_end = path.find('/', server_end + 1);
  // For "//files/scans/a.tif" the prefix is "//files/scans"; with no "/" after the share, npos
  // takes the whole path.
  return lower(path.substr(0, share_end));
}

}  // namespace

bool climbs_out(std::string_view path) {
  int depth = 0;
  std::size_t start = 0;
  // "<=" also visits the empty segment after a trailing "/". Example: "a/../.." gives depths 1, 0,
  // -1 and climbs out, while "a/./b/.." never drops below 0.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "..") {
      if (--depth < 0) return true;
    } else if (!segment.empty() && segment != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

PathMap PathMap::parse(std::string_view text) {
  PathMap map;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(";\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    std::string prefix = windows_prefix(with_slashes(trimmed(entry.substr(0, equals))));
    std::string folder = with_slashes(trimmed(entry.substr(equals + 1)));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (prefix.empty() || folder.empty()) continue;
    map.entries_.emplace_back(std::move(prefix), std::move(folder));
  }
  return map;
}

std::optional<std::string> PathMap::map(std::string_view stored) const {
  const std::string path = with_slashes(stored);
  const std::string prefix = windows_prefix(path);
  if (prefix.empty()) return path;
  for (const auto& [from, to] : entries_) {
    // Only the first entry with a matching prefix applies; later duplicates are never reached.
    if (from != prefix) continue;
    const std::string rest = path.substr(prefix.size());
    if (climbs_out(rest)) return std::nullopt;
    // "C:file" is relative to the drive's current folder, which here is its mapped root.
    return rest.empty() || rest.front() == '/' ? to + rest : to + "/" + rest;
  }
  return std::nullopt;
}

}  // namespace os
