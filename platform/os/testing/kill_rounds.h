// Crash-safety rounds for tests: a write runs in a forked child that is killed with SIGKILL
// after a delay, round after round, and the test looks at what the write left behind.
//
// One write is timed first (in a child, from the moment it starts to the moment it ends);
// the delays then step evenly from 0 to `reach` times that duration, followed by a few random
// ones in the same range, so that kills land before, during and after the write. The child
// reports the start and the end of its write through a pipe, so the delay counts from the
// start of the write and not from the fork. When no round reached the end of the write (a busy
// machine), a few more rounds with doubled delays follow until one does; when the test names
// what it must have seen, random rounds follow until it has. Fork before any thread is
// started: the child of a threaded process may only run what the write itself needs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace os_test {

struct KillRound {
  int index = 0;
  std::chrono::nanoseconds delay{0};  // from the start of the write to the kill
  bool killed = false;                // false: the write ended before the kill came
};

struct KillRoundsOptions {
  int stepped_rounds = 60;
  int random_rounds = 10;
  double reach = 1.2;        // the last stepped delay, in durations of one write
  int timing_writes = 3;     // writes timed before the rounds; the quickest is taken
  std::uint32_t seed = 16;   // for the random delays, so a failing round can be repeated
  // What the test must have seen once the rounds are done (a kill in the middle of the write
  // that left a state of its own): while it answers false, further rounds at random delays in
  // the same range follow, up to `further_rounds`, since where a kill lands depends on the
  // machine's load. Empty: no further rounds.
  std::function<bool()> shown;
  int further_rounds = 60;
};

struct KillRoundsSummary {
  std::chrono::nanoseconds write_duration{0};  // the quickest of the timed writes
  int rounds = 0;
  int killed = 0;    // rounds whose child was killed before its write ended
  int finished = 0;  // rounds whose write ended before the kill
  std::vector<std::string> failures;  // a child that failed on its own, with its round
};

class KillRounds {
 public:
  // prepare: run in this process before every round (and every timed write), puts the old
  //          state in place.
  // write:   run in the child; returns normally when the write succeeded. It may also exec a
  //          program that does the write (the end of the write is then the program's exit).
  // check:   run in this process after every round, with the child gone.
  KillRounds(std::function<void()> prepare, std::function<void()> write,
             std::function<void(const KillRound&)> check);

  KillRoundsSummary run(const KillRoundsOptions& options = {});

 private:
  struct ChildResult {
    bool started = false;
    bool ended = false;    // the write returned before the kill
    bool killed = false;
    std::string failure;   // the child exited with an error or another signal
    std::chrono::nanoseconds duration{0};
  };
  // Forks the child, waits for its write to start, kills it `delay` later (never when the
  // delay is negative) and reaps it.
  ChildResult run_child(std::chrono::nanoseconds delay);

  std::function<void()> prepare_;
  std::function<void()> write_;
  std::function<void(const KillRound&)> check_;
};

// The names of the entries of a folder, sorted; hidden ones included.
std::vector<std::string> folder_entries(const std::string& folder);

// The file's bytes; empty when it cannot be read.
std::string file_bytes(const std::string& path);

}  // namespace os_test
