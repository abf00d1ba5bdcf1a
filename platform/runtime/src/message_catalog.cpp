/*
 * Holds message texts in two number-keyed maps. The runtime's own map is parsed once at
 * construction. The application's map is replaced whole by each successful file load. text()
 * consults the application map first, and parse_message_text serves both.
 */
#include "message_catalog.h"

#include <cctype>
#include <sstream>

#include "file_text.h"
#include "runtime_state.h"

namespace runtime::detail {

extern const char* const kBuiltinMessages;

bool parse_message_text(const std::string& text, std::map<int, std::string>* out, std::string* error) {
  std::map<int, std::string> parsed;
  std::istringstream in(text);
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size() || line[i] == '#') continue;
    std::size_t digits = i;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // The number must be 1 to 9 digits followed by whitespace or the line's end. "12abc" is
    // rejected, and "12" alone gives an empty text.
    if (digits == i || digits - i > 9 || (digits < line.size() && !std::isspace(static_cast<unsigned char>(line[digits])))) {
      if (error) *error = "line " + std::to_string(line_number) + ": expected a message number";
      return false;
    }
    const int number = std::stoi(line.substr(i, digits - i));
    std::size_t start = digits;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
    std::size_t end = line.size();
    while (end > start && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
    // A repeated number keeps its last text.
    parsed[number] = line.substr(start, end - start);
  }
  // *out is written only after every line parses, so a failing text leaves it untouched. Entries
  // under other numbers stay.
  for (auto& [number, message] : parsed) (*out)[number] = std::move(message);
  return true;
}

MessageCatalog::MessageCatalog() {
  std::string ignored;
  // Any parse error in the built-in text is ignored.
  parse_message_text(kBuiltinMessages, &builtin_, &ignored);
}

bool MessageCatalog::load_application_file(const std::string& path, std::string* error) {
  std::string text;
  if (!read_file_text(path, &text, error)) return false;
  std::map<int, std::string> parsed;
  std::string reason;
  if (!parse_message_text(text, &parsed, &reason)) {
    if (error) *error = path + ": " + reason;
    return false;
  }
  // Replaces rather than merges, so numbers missing from the new file fall back to the built-in
  // texts.
  application_ = std::move(parsed);
  return true;
}

void MessageCatalog::forget_application() { application_.clear(); }

const char* MessageCatalog::text(int number) const {
  if (auto it = application_.find(number); it != application_.end()) return it->second.c_str();
  if (auto it = builtin_.find(number); it != builtin_.end()) return it->second.c_str();
  return "";
}

std::string message_with(int number, const std::string& detail) {
  std::string text = state().messages.text(number);
  if (detail.empty()) return text;
  // With the text "Screen not found:" and detail "x", this gives "Screen not found: x". An unknown
  // number gives just the detail.
  return text.empty() ? detail : text + " " + detail;
}

}  // namespace runtime::detail
