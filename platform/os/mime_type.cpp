/*
 * Judges a file's MIME type from its base name alone. The globs2 files in every data folder are
 * searched first. The extension table is read only when no pattern there matches. The public
 * lookup reads /etc/mime.types, while detail::mime_type_of takes any table, so every table goes
 * through the same parsing.
 */
#include "os/mime_type.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "mime_lookup.h"
#include "xdg_paths.h"

namespace os {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string base_name(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// globs2 lines are "weight:type:pattern" with an optional ":flags" ("cs" = case-sensitive).
std::string from_shared_database(const std::string& name) {
  std::string best_type;
  // Starting below zero lets a first match of weight 0 be taken.
  int best_weight = -1;
  std::size_t best_length = 0;
  for (const std::string& folder : xdg::data_folders()) {
    for (const std::string& line : xdg::read_lines(folder + "/mime/globs2")) {
      if (line.empty() || line.front() == '#') continue;
      std::vector<std::string> fields;
      std::stringstream parts(line);
      std::string field;
      while (std::getline(parts, field, ':')) fields.push_back(field);
      if (fields.size() < 3) continue;
      int weight = std::atoi(fields[0].c_str());
      const std::string& pattern = fields[2];
      bool case_sensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
      // Without "cs", pattern and name are both lowered, so "*.PDF" matches "report.pdf".
      bool matches = case_sensitive
                         ? ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0
                         : ::fnmatch(lower(pattern).c_str(), lower(name).c_str(), 0) == 0;
      if (!matches) continue;
      // Equal weights go to the longer pattern, and only a strictly better line replaces the best,
      // so the first of equal matches stays: at weight 50, "*.tar.gz" (8) beats "*.gz" (4).
      if (weight > best_weight || (weight == best_weight && pattern.size() > best_length)) {
        best_type = fields[1];
        best_weight = weight;
        best_length = pattern.size();
      }
    }
  }
  return best_type;
}

// mime.types lines are "type ext ext ...".
std::string from_extension_table(const std::string& name, const std::string& table) {
  auto dot = name.find_last_of('.');
  // A name with no dot, or one ending in a dot, has no extension and gets no type.
  if (dot == std::string::npos || dot + 1 == name.size()) return {};
  std::string extension = lower(name.substr(dot + 1));
  for (const std::string& line : xdg::read_lines(table)) {
    if (line.empty() || line.front() == '#') continue;
    std::stringstream words(line);
    std::string type, word;
    words >> type;
    while (words >> word) {
      // The first line that lists the extension decides.
      if (lower(word) == extension) return type;
    }
  }
  return {};
}

}  // namespace

std::string detail::mime_type_of(const std::string& file_name, const std::string& extension_table) {
  std::string name = base_name(file_name);
  // A path ending in "/" leaves an empty name, which gets no type.
  if (name.empty()) return {};
  std::string type = from_shared_database(name);
  return type.empty() ? from_extension_table(name, extension_table) : type;
}

std::string mime_type_of(const std::string& file_name) { return detail::mime_type_of(file_name, "/etc/mime.types"); }

}  // namespace os
