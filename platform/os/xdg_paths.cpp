/*
 * Builds the desktop's search folders for configuration and data: the user's own folder first,
 * then each absolute entry of a colon-separated list. read_lines reads a whole file into lines,
 * dropping a trailing carriage return from each.
 */
#include "xdg_paths.h"

#include <fstream>

#include "os/environment.h"

namespace os::xdg {

namespace {

std::string home_folder() { return environment_variable("HOME").value_or(""); }

void add_list(std::vector<std::string>& folders, const std::string& list) {
  std::size_t start = 0;
  // The loop runs until start passes the end, so the entry after the last colon is seen too:
  // "/a::b:/c" gives "/a" and "/c", skipping the empty entry and the relative "b".
  while (start <= list.size()) {
    std::size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    // Relative entries are invalid by the desktop rules and are ignored.
    if (colon > start && list[start] == '/') folders.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
}

std::vector<std::string> folders(const char* home_variable, const std::string& home_default,
                                 const char* list_variable, const std::string& list_default) {
  std::vector<std::string> result;
  auto home = environment_variable(home_variable);
  // An unset, empty or relative home variable falls back to HOME plus the default; when HOME is
  // empty as well, no user folder is listed.
  if (home && !home->empty() && home->front() == '/') {
    result.push_back(*home);
  } else if (!home_folder().empty()) {
    result.push_back(home_folder() + home_default);
  }
  auto list = environment_variable(list_variable);
  // An empty list variable counts as unset.
  add_list(result, list && !list->empty() ? *list : list_default);
  return result;
}

}  // namespace

std::vector<std::string> config_folders() {
  return folders("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");
}

std::vector<std::string> data_folders() {
  return folders("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  // A file that cannot be opened fails the first getline and yields no lines.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace os::xdg
