/*
 * Turns key scripts and byte streams into KeyEvents. parse_key_script reads script lines into
 * ScriptSteps. ScriptKeySource replays them on virtual time, paying out each Advance step as
 * Elapsed events no longer than the caller's allowed wait. StreamKeySource polls a descriptor one
 * byte at a time and decodes escape sequences and control bytes into logical keys. Both report End
 * once their input is exhausted.
 */
#include "key_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sstream>

#include "key_names.h"
#include "runtime/sm.h"

namespace runtime::detail {
namespace {

// Only unsigned digit strings of up to nine characters, so stoll stays in range.
bool parse_count(const std::string& text, long long* out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *out = std::stoll(text);
  return true;
}

int function_key(int n) { return SM_KEY_PF1 + (n - 1) * 0x100; }

}  // namespace

std::optional<std::vector<ScriptStep>> parse_key_script(const std::string& text, std::string* error) {
  std::vector<ScriptStep> steps;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Each error ends the parse at once and names the 1-based line being read.
  auto fail = [&](const std::string& reason) -> std::optional<std::vector<ScriptStep>> {
    if (error) *error = "line " + std::to_string(number) + ": " + reason;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    // Only a '#' at the first non-blank starts a comment; "key TAB # x" fails as an unknown key.
    if (start == line.size() || line[start] == '#') continue;
    std::size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    const std::string command = line.substr(start, end - start);
    // "type" keeps everything after its one separating blank, spaces included.
    const std::string rest = end < line.size() ? line.substr(end + 1) : "";
    std::string argument = rest;
    while (!argument.empty() && (argument.back() == ' ' || argument.back() == '\t')) argument.pop_back();
    while (!argument.empty() && (argument.front() == ' ' || argument.front() == '\t')) argument.erase(0, 1);
    if (command == "type") {
      if (rest.empty()) return fail("type needs text");
      // One Key step per byte, spaces included, so "type a b" yields 'a', ' ', 'b'.
      for (unsigned char c : rest) steps.push_back(ScriptStep{ScriptStep::Kind::Key, c, 0, false});
    } else if (command == "key") {
      const auto key = key_from_name(argument);
      if (!key) return fail("unknown key '" + argument + "'");
      steps.push_back(ScriptStep{ScriptStep::Kind::Key, *key, 0, false});
    } else if (command == "idle" || command == "wait-ms") {
      long long count = 0;
      if (!parse_count(argument, &count)) return fail(command + " needs a whole number");
      // idle keeps its count with minutes set until the constructor converts it.
      steps.push_back(ScriptStep{ScriptStep::Kind::Advance, 0, count, command == "idle"});
    } else {
      return fail("unknown command '" + command + "'");
    }
  }
  return steps;
}

// For example, idle 2 with minute_ms 1000 becomes a 2000 ms step.
ScriptKeySource::ScriptKeySource(std::vector<ScriptStep> steps, int minute_ms) : steps_(std::move(steps)) {
  for (auto& step : steps_) {
    if (step.kind == ScriptStep::Kind::Advance && step.minutes) {
      step.ms *= minute_ms;
      step.minutes = false;
    }
  }
}

KeyEvent ScriptKeySource::next(long long max_wait_ms) {
  while (index_ < steps_.size()) {
    const ScriptStep& step = steps_[index_];
    if (step.kind == ScriptStep::Kind::Key) {
      ++index_;
      return KeyEvent{KeyEvent::Kind::Key, step.key, 0};
    }
    // A zero-length step such as wait-ms 0 is passed over without an event.
    const long long remaining = step.ms - consumed_;
    if (remaining <= 0) {
      ++index_;
      consumed_ = 0;
      continue;
    }
    // A negative wait takes everything left. A 5000 ms step with a wait of 2000 yields Elapsed
    // 2000, 2000, then 1000 and moves on. A wait of 0 yields Elapsed 0 and consumes nothing.
    const long long passed = max_wait_ms < 0 ? remaining : std::min(remaining, max_wait_ms);
    consumed_ += passed;
    if (consumed_ >= step.ms) {
      ++index_;
      consumed_ = 0;
    }
    return KeyEvent{KeyEvent::Kind::Elapsed, 0, passed};
  }
  return KeyEvent{KeyEvent::Kind::End, 0, 0};
}

std::optional<int> StreamKeySource::read_byte(long long timeout_ms) {
  if (ended_) return -1;
  struct pollfd descriptor {fd_, POLLIN, 0};
  // poll takes int milliseconds, so long waits are capped at 2^30, and a negative wait blocks with
  // no limit.
  const int timeout = timeout_ms < 0 ? -1 : static_cast<int>(std::min<long long>(timeout_ms, 1 << 30));
  int ready;
  do ready = ::poll(&descriptor, 1, timeout);
  while (ready < 0 && errno == EINTR);
  if (ready == 0) return std::nullopt;
  unsigned char byte = 0;
  ssize_t got;
  do got = ::read(fd_, &byte, 1);
  while (got < 0 && errno == EINTR);
  // Zero bytes means end of file; after that every call returns -1 without reading.
  if (got <= 0) {
    ended_ = true;
    return -1;
  }
  return byte;
}

// After Esc: an arrow or function key sequence, or Esc alone (EXIT) when nothing follows soon.
int StreamKeySource::decode_escape() {
  // Bytes of one sequence arrive together, so a 30 ms gap separates a lone Esc from a sequence.
  constexpr long long kSequenceGapMs = 30;
  auto first = read_byte(kSequenceGapMs);
  if (!first || *first < 0) return SM_KEY_EXIT;
  if (*first != '[' && *first != 'O') return SM_KEY_EXIT;
  std::string body;
  for (;;) {
    auto byte = read_byte(kSequenceGapMs);
    // A sequence cut short returns 0, which next() drops.
    if (!byte || *byte < 0) return 0;
    body += static_cast<char>(*byte);
    // An uppercase letter or '~' ends the sequence. Nine bytes without either also end it and then
    // give 0.
    if ((*byte >= 'A' && *byte <= 'Z') || *byte == '~' || body.size() > 8) break;
  }
  switch (body.back()) {
    case 'A': return SM_KEY_UARR;
    case 'B': return SM_KEY_DARR;
    case 'C': return SM_KEY_RARR;
    case 'D': return SM_KEY_LARR;
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    case '~': {
      static const int kCodes[][2] = {{11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}, {17, 6},
                                      {18, 7}, {19, 8}, {20, 9}, {21, 10}, {23, 11}, {24, 12}};
      // atoi reads the leading number: ESC [ 1 5 ~ gives body "15~", code 15 and so PF5.
      const int code = std::atoi(body.c_str());
      for (const auto& pair : kCodes)
        if (pair[0] == code) return function_key(pair[1]);
      return 0;
    }
    default:
      return 0;  // a sequence the runtime has no key for
  }
}

KeyEvent StreamKeySource::next(long long max_wait_ms) {
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  for (;;) {
    // Each read gets only what is left of max_wait_ms, measured on the steady clock.
    const long long left = max_wait_ms < 0 ? -1 : std::max(0LL, max_wait_ms - elapsed());
    auto byte = read_byte(left);
    if (!byte) return KeyEvent{KeyEvent::Kind::Elapsed, 0, elapsed()};
    if (*byte < 0) return KeyEvent{KeyEvent::Kind::End, 0, 0};
    int key = *byte;
    switch (key) {
      case 27: key = decode_escape(); break;
      case 24: key = SM_KEY_EXIT; break;
      case '\t': key = SM_KEY_TAB; break;
      case '\r': case '\n': key = SM_KEY_XMIT; break;
      case 127: case 8: key = SM_KEY_BKSP; break;
      default: break;
    }
    // A dropped sequence (0) keeps waiting within the same time budget.
    if (key != 0) return KeyEvent{KeyEvent::Kind::Key, key, 0};
  }
}

}  // namespace runtime::detail
