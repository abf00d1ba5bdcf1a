#include "kill_rounds.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace os_test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kStarted = 'S';
constexpr char kEnded = 'E';

// A mark and the moment it was made: the steady clock is the same in both processes, so the
// parent counts from the child's own start even when it was scheduled late itself.
void write_mark(int fd, char byte) {
  char record[1 + sizeof(std::int64_t)];
  record[0] = byte;
  const std::int64_t now = Clock::now().time_since_epoch().count();
  std::memcpy(record + 1, &now, sizeof now);
  while (::write(fd, record, sizeof record) < 0 && errno == EINTR) {
  }
}

struct Mark {
  char byte = 0;  // 0 at the end of the pipe
  Clock::time_point when;
};

Mark read_mark(int fd) {
  char record[1 + sizeof(std::int64_t)];
  std::size_t got = 0;
  while (got < sizeof record) {
    const ssize_t n = ::read(fd, record + got, sizeof record - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {0, Clock::now()};
    got += static_cast<std::size_t>(n);
  }
  std::int64_t ticks = 0;
  std::memcpy(&ticks, record + 1, sizeof ticks);
  return {record[0], Clock::time_point(Clock::duration(ticks))};
}

// Spinning rather than sleeping: the delays are fractions of a millisecond apart.
void wait_until(Clock::time_point when) {
  while (Clock::now() < when) {
  }
}

std::string describe_status(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("died of signal ") + std::to_string(WTERMSIG(status));
  return "stopped";
}

}  // namespace

KillRounds::KillRounds(std::function<void()> prepare, std::function<void()> write,
                       std::function<void(const KillRound&)> check)
    : prepare_(std::move(prepare)), write_(std::move(write)), check_(std::move(check)) {}

KillRounds::ChildResult KillRounds::run_child(std::chrono::nanoseconds delay) {
  ChildResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.failure = "no pipe";
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    result.failure = "no fork";
    return result;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // A program exec'd by the write keeps the pipe open until it exits: that is its end.
    ::fcntl(fds[1], F_SETFD, 0);
    write_mark(fds[1], kStarted);
    int code = 0;
    try {
      write_();
    } catch (...) {
      code = 3;
    }
    if (code == 0) write_mark(fds[1], kEnded);
    // No exit handlers: the parent's buffers and the leak check belong to the parent.
    ::_exit(code);
  }
  ::close(fds[1]);
  const int from_child = fds[0];
  const Mark start = read_mark(from_child);
  result.started = start.byte == kStarted;
  const Clock::time_point started = start.when;
  bool sent_kill = false;
  if (result.started && delay >= std::chrono::nanoseconds::zero()) {
    wait_until(started + delay);
    ::kill(pid, SIGKILL);
    sent_kill = true;
  }
  // The end byte (or the end of the pipe, for an exec'd program) tells whether the write
  // finished before the kill.
  const Mark end = result.started ? read_mark(from_child) : Mark{0, Clock::now()};
  const char last = end.byte;
  const Clock::time_point ended = end.when;
  ::close(from_child);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool died_of_kill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  const bool exited_well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!result.started) {
    result.failure = "the child never started its write (" + describe_status(status) + ")";
  } else if (died_of_kill && sent_kill) {
    result.ended = last == kEnded;
    result.killed = !result.ended;
  } else if (exited_well) {
    result.ended = true;
  } else {
    result.failure = "the write " + describe_status(status);
  }
  result.duration = std::chrono::duration_cast<std::chrono::nanoseconds>(ended - started);
  return result;
}

KillRoundsSummary KillRounds::run(const KillRoundsOptions& options) {
  KillRoundsSummary summary;
  std::vector<std::chrono::nanoseconds> timed;
  for (int i = 0; i < std::max(1, options.timing_writes); ++i) {
    prepare_();
    const ChildResult one = run_child(std::chrono::nanoseconds(-1));
    if (!one.failure.empty()) {
      summary.failures.push_back("timed write: " + one.failure);
      return summary;
    }
    timed.push_back(one.duration);
  }
  std::sort(timed.begin(), timed.end());
  summary.write_duration = timed.front();

  const double span = static_cast<double>(summary.write_duration.count()) * options.reach;
  std::vector<std::chrono::nanoseconds> delays;
  for (int i = 0; i < options.stepped_rounds; ++i) {
    const double at = options.stepped_rounds > 1 ? span * i / (options.stepped_rounds - 1) : 0.0;
    delays.emplace_back(static_cast<std::int64_t>(at));
  }
  std::mt19937 random(options.seed);
  std::uniform_real_distribution<double> anywhere(0.0, span);
  for (int i = 0; i < options.random_rounds; ++i) {
    delays.emplace_back(static_cast<std::int64_t>(anywhere(random)));
  }

  const auto run_round = [&](std::size_t i, std::chrono::nanoseconds delay) {
    prepare_();
    const ChildResult child = run_child(delay);
    ++summary.rounds;
    if (!child.failure.empty()) {
      summary.failures.push_back("round " + std::to_string(i) + ": " + child.failure);
      return;
    }
    if (child.killed) ++summary.killed;
    if (child.ended) ++summary.finished;
    KillRound round;
    round.index = static_cast<int>(i);
    round.delay = delay;
    round.killed = child.killed;
    check_(round);
  };
  for (std::size_t i = 0; i < delays.size(); ++i) run_round(i, delays[i]);
  // On a busy machine a write can take longer than the timed ones: a few rounds with longer
  // delays make sure the end of the write is reached too.
  std::chrono::nanoseconds longer = summary.write_duration * 2;
  for (int extra = 0; summary.finished == 0 && summary.failures.empty() && extra < 5; ++extra) {
    run_round(delays.size() + static_cast<std::size_t>(extra), longer);
    longer *= 2;
  }
  std::size_t next = delays.size() + 5;
  for (int further = 0; options.shown && summary.failures.empty() && further < options.further_rounds && !options.shown();
       ++further) {
    run_round(next++, std::chrono::nanoseconds(static_cast<std::int64_t>(anywhere(random))));
  }
  return summary;
}

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace os_test
