// Where keys come from: a key script (virtual time) or a file descriptor such as the terminal
// (real time).
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace runtime::detail {

struct KeyEvent {
  enum class Kind { Key, Elapsed, End };
  Kind kind = Kind::End;
  int key = 0;
  long long elapsed_ms = 0;  // Elapsed: time that passed without a key
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, or Elapsed after at most max_wait_ms without one, or End when input ends.
  virtual KeyEvent next(long long max_wait_ms) = 0;
};

// A key script, line by line:
//   type TEXT      each character of TEXT is a key
//   key NAME       a logical key (TAB, PF1, EXIT ...) or a key number (key 264)
//   idle N         N idle minutes pass
//   wait-ms N      N milliseconds pass
//   # comment
struct ScriptStep {
  enum class Kind { Key, Advance };
  Kind kind = Kind::Key;
  int key = 0;
  long long ms = 0;
  bool minutes = false;  // Advance given in minutes (ms holds the count until resolved)
};

// Parses a script; nullopt with "line N: reason" in *error.
std::optional<std::vector<ScriptStep>> parse_key_script(const std::string& text, std::string* error);

class ScriptKeySource : public KeySource {
 public:
  ScriptKeySource(std::vector<ScriptStep> steps, int minute_ms);
  KeyEvent next(long long max_wait_ms) override;

 private:
  std::vector<ScriptStep> steps_;
  std::size_t index_ = 0;
  long long consumed_ = 0;  // of the current Advance step
};

// Bytes from a file descriptor decoded into keys: escape sequences of arrows and function keys,
// Esc and Ctrl-X as EXIT, Enter as XMIT, Tab, Backspace. End at end of file.
class StreamKeySource : public KeySource {
 public:
  explicit StreamKeySource(int fd) : fd_(fd) {}
  KeyEvent next(long long max_wait_ms) override;

 private:
  // Waits up to timeout_ms for a byte; nullopt on timeout, -1 at end of input.
  std::optional<int> read_byte(long long timeout_ms);
  int decode_escape();

  int fd_;
  bool ended_ = false;
};

}  // namespace runtime::detail
