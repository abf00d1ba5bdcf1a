/*
 * Splits application-file lines on whitespace as isspace defines it. trim strips both ends,
 * take_word peels the first word off a remainder, and is_name checks identifier words.
 */
#include "line_words.h"

#include <cctype>

namespace runtime::detail {

std::string trim(const std::string& text) {
  std::size_t start = 0, end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

std::string take_word(std::string* rest) {
  std::string text = trim(*rest);
  std::size_t end = 0;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  std::string word = text.substr(0, end);
  *rest = trim(text.substr(end));
  return word;
}

bool is_name(const std::string& word) {
  // "_1" and "a_b2" qualify; "1a" and "a-b" do not.
  if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) return false;
  for (char c : word)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

}  // namespace runtime::detail
