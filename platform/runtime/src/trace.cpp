/*
 * Each write builds one "kind: text" line, appends it to the log file when one is open and flushes
 * it at once, and keeps it in a bounded in-memory deque. One shared Trace lives behind
 * trace_log(), and trace() writes through it.
 */
#include "trace.h"

namespace runtime::detail {

Trace::~Trace() { close_log(); }

void Trace::write(const std::string& kind, const std::string& text) {
  std::string line = kind + ": " + text;
  if (log_) {
    std::fputs(line.c_str(), log_);
    std::fputc('\n', log_);
    std::fflush(log_);
  }
  // With 100000 lines held, the oldest is dropped before the new one goes in, so the count never
  // exceeds kMaxLines.
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
}

std::vector<std::string> Trace::lines() const { return {lines_.begin(), lines_.end()}; }

void Trace::clear() { lines_.clear(); }

bool Trace::open_log(const std::string& path) {
  close_log();
  log_ = std::fopen(path.c_str(), "w");
  return log_ != nullptr;
}

void Trace::close_log() {
  if (log_) std::fclose(log_);
  log_ = nullptr;
}

Trace& trace_log() {
  static Trace instance;
  return instance;
}

void trace(const std::string& kind, const std::string& text) { trace_log().write(kind, text); }

}  // namespace runtime::detail
