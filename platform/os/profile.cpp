/*
 * Reads and writes "key=value" entries under "[section]" headers, matching names without regard to
 * ASCII case and ignoring surrounding blanks. A file name without '/' is placed in the folder
 * given by windows_directory(). Both read and write split the whole file into lines that keep
 * their own endings, then locate the first matching section and the key inside it. write rebuilds
 * the file from those lines, so untouched lines and their endings come back byte for byte.
 */
#include "os/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "os/environment.h"
#include "os/whole_file.h"

namespace os::profile {

namespace {

constexpr std::string_view blanks = " \t\r\n\v\f";

// Empty or all-blank text gives an empty view.
std::string_view trim(std::string_view text) {
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

struct Line {
  std::string text;    // without its line ending
  std::string ending;  // "\n", "\r\n" or "" for a last line without one
};

// "a\r\nb" gives {"a", "\r\n"} and {"b", ""}; a final "\n" adds no empty line, and empty contents
// give no lines at all.
std::vector<Line> split_lines(const std::string& contents) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t newline = contents.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back({contents.substr(start), ""});
      break;
    }
    std::size_t end = newline;
    std::string ending = "\n";
    if (end > start && contents[end - 1] == '\r') {
      --end;
      ending = "\r\n";
    }
    lines.push_back({contents.substr(start, end - start), ending});
    start = newline + 1;
  }
  return lines;
}

// The section name of a "[name]" line; nothing for any other line.
std::optional<std::string_view> section_of(const std::string& line) {
  std::string_view text = trim(line);
  if (text.empty() || text.front() != '[') return std::nullopt;
  // " [ Fonts ] x" gives "Fonts"; "[Fonts" with no ']' also gives "Fonts", and "[]" gives an empty
  // name.
  auto close = text.find(']');
  if (close == std::string_view::npos) close = text.size();
  return trim(text.substr(1, close - 1));
}

// The key of a "key=value" line; nothing for comments and lines without "=".
std::optional<std::string_view> key_of(const std::string& line) {
  std::string_view text = trim(line);
  // " Size = 12 " gives "Size"; the key is everything before the first '=', so a value may itself
  // contain '='.
  if (text.empty() || text.front() == ';' || text.front() == '[') return std::nullopt;
  auto equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return trim(text.substr(0, equals));
}

// Only called on lines that key_of accepted, so the line holds an '='. A value wrapped in a
// matching pair of quotes loses them ("'a b'" gives a b), while a lone quote or mismatched quotes
// are kept as they are.
std::string value_of(const std::string& line) {
  std::string_view text = trim(line);
  std::string_view value = trim(text.substr(text.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

struct Place {
  std::size_t section_line = std::string::npos;  // the "[section]" line
  std::size_t section_end = 0;                   // first line after the section
  std::size_t key_line = std::string::npos;      // the "key=" line inside it
};

// The first section whose name matches wins, and it ends at the next header of any name or at the
// end of the file. Lines before the first header belong to no section and are never searched.
Place find_section(const std::vector<Line>& lines, std::string_view section) {
  Place place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto name = section_of(lines[i].text);
    if (!name) continue;
    if (place.section_line != std::string::npos) {
      place.section_end = i;
      return place;
    }
    if (same_name(*name, section)) place.section_line = i;
  }
  if (place.section_line == std::string::npos) return place;
  place.section_end = lines.size();
  return place;
}

std::size_t find_key(const std::vector<Line>& lines, const Place& place, std::string_view key) {
  // Starts after the header line, and the first matching key inside the section wins.
  for (std::size_t i = place.section_line + 1; i < place.section_end; ++i) {
    auto name = key_of(lines[i].text);
    if (name && same_name(*name, key)) return i;
  }
  return std::string::npos;
}

bool has_line_break(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> resolve(const std::string& file) {
  // A name holding '/' is used as given, without joining it to the folder.
  if (file.find('/') != std::string::npos) return file;
  auto folder = windows_directory();
  if (!folder) return std::nullopt;
  if (folder->back() != '/') *folder += '/';
  return *folder + file;
}

std::optional<std::string> read(const std::string& section, const std::string& key,
                                const std::string& file) {
  auto path = resolve(file);
  if (!path) return std::nullopt;
  auto contents = read_whole_file(*path);
  if (!contents) return std::nullopt;
  auto lines = split_lines(*contents);
  Place place = find_section(lines, trim(section));
  if (place.section_line == std::string::npos) return std::nullopt;
  std::size_t line = find_key(lines, place, trim(key));
  if (line == std::string::npos) return std::nullopt;
  return value_of(lines[line].text);
}

// Returns the number of bytes copied, not counting the terminator. The text is cut to size - 1
// bytes, so a value "hello" in a buffer of size 4 gives "hel" and 3. A missing entry with no
// fallback gives an empty string.
std::size_t get_string(const std::string& section, const std::string& key, const char* fallback,
                       char* buffer, std::size_t size, const std::string& file) {
  if (buffer == nullptr || size == 0) return 0;
  auto value = read(section, key, file);
  std::string text;
  if (value) {
    text = *value;
  } else if (fallback != nullptr) {
    // The default loses its trailing blanks, as in the Windows profile functions.
    std::string_view given(fallback);
    auto last = given.find_last_not_of(" \t");
    text = last == std::string_view::npos ? std::string() : std::string(given.substr(0, last + 1));
  }
  std::size_t count = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return count;
}

bool write(const std::string& section, const std::string& key, const std::string& value,
           const std::string& file) {
  std::string_view section_name = trim(section);
  std::string_view key_name = trim(key);
  // A line break, a "=" in a key or a "]" in a section would change the file's structure
  // (another key or section would appear), so such a request is refused.
  if (has_line_break(section) || has_line_break(key) || has_line_break(value) ||
      key_name.empty() || key_name.find('=') != std::string_view::npos ||
      key_name.front() == '[' || key_name.front() == ';' ||
      section_name.find(']') != std::string_view::npos) {
    return false;
  }
  auto path = resolve(file);
  if (!path) return false;

  std::vector<Line> lines;
  // A file that is absent or unreadable counts as empty, so the write creates it holding only the
  // new section.
  if (auto contents = read_whole_file(*path)) lines = split_lines(*contents);
  std::string newline = "\n";
  // The first line's ending sets the style for added lines. A last line that lacks an ending gets
  // one so the next line does not join it.
  if (!lines.empty() && lines.front().ending == "\r\n") newline = "\r\n";
  if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = newline;

  std::string entry = std::string(key_name) + "=" + value;
  Place place = find_section(lines, section_name);
  if (place.section_line == std::string::npos) {
    lines.push_back({"[" + std::string(section_name) + "]", newline});
    lines.push_back({entry, newline});
  } else if (std::size_t line = find_key(lines, place, key_name); line != std::string::npos) {
    // The line is rebuilt from the trimmed key, so its old spacing around '=' and the key's old
    // letter case give way to the caller's.
    lines[line].text = entry;
  } else {
    // After the section's last non-blank line, so blank lines between sections stay between.
    std::size_t after = place.section_line + 1;
    // With the header at 0, "a=1" at 1, a blank line at 2 and the next header at 3, after becomes
    // 2, so the entry goes in before the blank line; comment lines count as non-blank.
    for (std::size_t i = place.section_line + 1; i < place.section_end; ++i) {
      if (!trim(lines[i].text).empty()) after = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), Line{entry, newline});
  }

  std::string contents;
  for (const Line& line : lines) contents += line.text + line.ending;
  return write_whole_file(*path, contents);
}

}  // namespace os::profile
