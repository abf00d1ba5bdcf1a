/*
 * Writes user-visible text to stdout or stderr through one helper, which adds carriage returns in
 * raw terminal mode and flushes each write. Messages, errors and printed lines are also traced and
 * kept in a three-line history for recent_lines; details and raw terminal writes are not
 * remembered.
 */
#include "display.h"

#include <cstdio>
#include <deque>

#include "terminal.h"
#include "trace.h"

namespace runtime::detail {
namespace {

// In raw mode the terminal no longer turns "\n" into a new line at the left margin.
void put(std::FILE* stream, const std::string& text) {
  const bool raw = terminal().is_raw();
  for (char c : text) {
    if (c == '\n' && raw) std::fputc('\r', stream);
    std::fputc(c, stream);
  }
  std::fflush(stream);
}

std::deque<std::string> recent;

void remember(const std::string& text) {
  // Only the last three lines are kept, and the oldest is dropped first.
  if (recent.size() >= 3) recent.pop_front();
  recent.push_back(text);
}

}  // namespace

void show_message(const std::string& text) {
  put(stdout, text + "\n");
  trace("message", text);
  remember(text);
}

void show_error(const std::string& text) {
  put(stderr, text + "\n");
  trace("error", text);
  remember(text);
}

void print_line(const std::string& text) {
  put(stdout, text + "\n");
  trace("print", text);
  remember(text);
}

void show_detail(const std::string& kind, const std::string& text) {
  put(stderr, kind + ": " + text + "\n");
  trace(kind, text);
}

void write_terminal(const std::string& text) { put(stdout, text); }

std::string recent_lines() {
  std::string out;
  for (const auto& line : recent) out += line + "\n";
  return out;
}

}  // namespace runtime::detail
