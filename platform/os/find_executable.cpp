/*
 * Finds programs. find_on_path searches PATH the way a shell does, and find_executable finds the
 * program that opens a given document. The document's MIME type goes to default_application. It
 * reads mimeapps.list in the config folders, then in the data folders, then defaults.list, then
 * mimeinfo.cache, and takes the first listed desktop id whose desktop file is installed.
 * desktop_entry_program reads that file's Exec key and looks up its first word with find_on_path.
 * Every key file is read line by line through key_file_value.
 */
#include "os/find_executable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "os/environment.h"
#include "os/mime_type.h"
#include "xdg_paths.h"

namespace os {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string_view trim(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of `key` in the group `group` of a desktop-style key file.
std::optional<std::string> key_file_value(const std::string& path, std::string_view group,
                                          std::string_view key) {
  bool in_group = false;
  for (const std::string& line : xdg::read_lines(path)) {
    std::string_view text = trim(line);
    // Blank lines and lines starting with # are skipped before any header or key test.
    if (text.empty() || text.front() == '#') continue;
    if (text.front() == '[') {
      // Each header switches in_group, so only keys between [group] and the next header count. If
      // a key repeats within the group, the first one wins.
      in_group = text == "[" + std::string(group) + "]";
      continue;
    }
    if (!in_group) continue;
    auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // Key and value are trimmed around the first "=", so "text/plain = a.desktop" matches the key
    // text/plain and gives a.desktop.
    if (trim(text.substr(0, equals)) == key) return std::string(trim(text.substr(equals + 1)));
  }
  return std::nullopt;
}

// The readable desktop file of the id; an id that would name another file (a "/", a NUL that
// ends the path early) or a folder (".", "..") names none.
std::optional<std::string> installed_desktop_file(const std::string& desktop_id) {
  if (desktop_id.empty() || desktop_id.find_first_of(std::string_view("/\0", 2)) != std::string::npos) return std::nullopt;
  for (const std::string& folder : xdg::data_folders()) {
    // Folders are tried in the order xdg::data_folders gives, and the first one holding a readable
    // regular file wins.
    std::string path = folder + "/applications/" + desktop_id;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0) return path;
  }
  return std::nullopt;
}

// The first installed id of a ";"-separated list.
std::optional<std::string> first_installed(const std::string& list) {
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string id(trim(std::string_view(list).substr(start, end - start)));
    // Ids are trimmed and empty ones skipped, so "a.desktop; ;b.desktop" tries a.desktop and then
    // b.desktop.
    if (!id.empty() && installed_desktop_file(id)) return id;
    start = end + 1;
  }
  return std::nullopt;
}

// The program of an Exec value: its first word, with the desktop rules for quoting.
std::string first_word_of_exec(std::string_view exec) {
  exec = trim(exec);
  std::string word;
  // A quoted first word ends at the next unescaped quote, and a backslash keeps the character
  // after it. An unquoted word ends at the first blank: "viewer %f" gives viewer.
  if (!exec.empty() && exec.front() == '"') {
    for (std::size_t i = 1; i < exec.size(); ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) {
        word += exec[++i];
      } else if (exec[i] == '"') {
        break;
      } else {
        word += exec[i];
      }
    }
    return word;
  }
  auto end = exec.find_first_of(" \t");
  return std::string(exec.substr(0, end));
}

}  // namespace

std::optional<std::string> find_on_path(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (is_executable_file(program)) return program;
    return std::nullopt;
  }
  // An unset PATH falls back to a fixed list. A PATH set but empty is a single empty entry, which
  // means the current folder.
  std::string path = environment_variable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  // Using <= lets a trailing colon still give an empty last entry: "a:" searches a and then the
  // current folder.
  while (start <= path.size()) {
    std::size_t colon = path.find(':', start);
    if (colon == std::string::npos) colon = path.size();
    std::string folder = path.substr(start, colon - start);
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + program;
    if (is_executable_file(candidate)) return candidate;
    start = colon + 1;
  }
  return std::nullopt;
}

std::optional<std::string> default_application(const std::string& mime_type) {
  if (mime_type.empty()) return std::nullopt;
  std::vector<std::string> lists;
  // Config folders come before data folders, so a user's mimeapps.list that names an installed id
  // wins over system lists.
  for (const std::string& folder : xdg::config_folders()) lists.push_back(folder + "/mimeapps.list");
  auto data = xdg::data_folders();
  for (const std::string& folder : data) lists.push_back(folder + "/applications/mimeapps.list");
  for (const std::string& list : lists) {
    if (auto ids = key_file_value(list, "Default Applications", mime_type)) {
      // A line whose ids are all uninstalled doesn't end the search; the next file is tried.
      if (auto id = first_installed(*ids)) return id;
    }
  }
  for (const std::string& folder : data) {
    if (auto ids = key_file_value(folder + "/applications/defaults.list", "Default Applications",
                                  mime_type)) {
      if (auto id = first_installed(*ids)) return id;
    }
  }
  for (const std::string& folder : data) {
    if (auto ids = key_file_value(folder + "/applications/mimeinfo.cache", "MIME Cache",
                                  mime_type)) {
      if (auto id = first_installed(*ids)) return id;
    }
  }
  return std::nullopt;
}

std::optional<std::string> desktop_entry_program(const std::string& desktop_id) {
  auto file = installed_desktop_file(desktop_id);
  if (!file) return std::nullopt;
  auto exec = key_file_value(*file, "Desktop Entry", "Exec");
  if (!exec) return std::nullopt;
  // Field codes such as %f fall away with everything after the first word. A bare name is then
  // searched on PATH, and a path must be an executable file.
  return find_on_path(first_word_of_exec(*exec));
}

std::string find_executable(const std::string& document) {
  struct stat info {};
  // An empty name, or a document that stat can't reach, gives an empty result before any MIME
  // lookup.
  if (document.empty() || ::stat(document.c_str(), &info) != 0) return {};
  auto id = default_application(mime_type_of(document));
  if (!id) return {};
  return desktop_entry_program(*id).value_or("");
}

}  // namespace os
