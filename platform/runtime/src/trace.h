// The runtime's trace: every visible action as one "kind: text" line, kept in memory for tests
// and appended to the log file when one is named.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace runtime::detail {

class Trace {
 public:
  ~Trace();
  void write(const std::string& kind, const std::string& text);
  std::vector<std::string> lines() const;
  void clear();
  // Opens (truncates) the log file; false when it cannot be written.
  bool open_log(const std::string& path);
  void close_log();

 private:
  // A long interactive session must not grow without bound: the oldest lines go first.
  static constexpr std::size_t kMaxLines = 100000;
  std::deque<std::string> lines_;
  std::FILE* log_ = nullptr;
};

Trace& trace_log();

// Shorthand: trace_log().write(kind, text).
void trace(const std::string& kind, const std::string& text);

}  // namespace runtime::detail
