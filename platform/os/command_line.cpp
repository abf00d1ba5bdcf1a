/*
 * Splits a Windows-style command line into arguments, with spaces and tabs as blanks. The first
 * word, the program name, only toggles quoting at each quote and keeps backslashes as they are.
 * Every later word follows the backslash and quote rules below.
 */
#include "os/command_line.h"

namespace os {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_command_line(const std::string& command_line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t size = command_line.size();
  while (i < size && is_blank(command_line[i])) ++i;
  if (i == size) return arguments;

  // The program name: quotes group, backslashes are path separators.
  std::string program;
  bool quoted = false;
  for (; i < size; ++i) {
    char c = command_line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (is_blank(c) && !quoted) {
      break;
    } else {
      program += c;
    }
  }
  arguments.push_back(program);

  while (true) {
    while (i < size && is_blank(command_line[i])) ++i;
    if (i == size) break;
    std::string argument;
    quoted = false;
    while (i < size) {
      char c = command_line[i];
      if (c == '\\') {
        std::size_t count = 0;
        while (i < size && command_line[i] == '\\') {
          ++count;
          ++i;
        }
        if (i < size && command_line[i] == '"') {
          // Before a quote, 2n backslashes give n backslashes and the quote then toggles quoting,
          // while 2n+1 give n backslashes and a literal quote. For example, three backslashes and
          // a quote give one backslash and a quote.
          argument.append(count / 2, '\\');
          if (count % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          // Backslashes not followed by a quote are kept as they are.
          argument.append(count, '\\');
        }
        continue;
      }
      if (c == '"') {
        // Inside quotes, two quotes in a row give one literal quote and quoting stays on.
        if (quoted && i + 1 < size && command_line[i + 1] == '"') {
          argument += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      if (is_blank(c) && !quoted) break;
      argument += c;
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace os
