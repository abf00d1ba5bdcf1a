/*
 * Starts a program from an argument vector with posix_spawnp, which searches PATH and passes on
 * this process's environment, then either waits for its exit code or leaves it running. A child
 * left running is reaped by a detached thread. When that thread cannot be created, the pid goes on
 * a mutex-guarded list that every later start_process call drains before it spawns. SpawnSettings
 * owns the spawn file actions and attributes for a single call and destroys them when it leaves
 * scope.
 */
#include "os/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace os {

namespace {

// Retries waitpid on EINTR. A normal exit gives its status, death by a signal gives 128 plus the
// signal number (SIGKILL, 9, gives 137), and anything else, including a waitpid failure, gives -1.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Children whose waiter thread could not be started; reaped on the next start.
std::mutex orphans_lock;
std::vector<pid_t> orphans;

// Never blocks: a pid is dropped once waitpid reaps it or reports an error, while a child that is
// still running (waitpid returns 0) stays on the list.
void reap_orphans() {
  std::lock_guard guard(orphans_lock);
  std::erase_if(orphans, [](pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

void reap_when_ended(pid_t pid) {
  try {
    std::thread([pid] { wait_for(pid); }).detach();
  } catch (const std::system_error&) {
    std::lock_guard guard(orphans_lock);
    orphans.push_back(pid);
  }
}

class SpawnSettings {
 public:
  SpawnSettings() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    // Files the caller opened stay the caller's; signals start from their defaults.
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    sigset_t all, none;
    ::sigfillset(&all);
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSettings() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

ProcessOutcome start_process(const std::vector<std::string>& arguments, WaitMode mode) {
  reap_orphans();
  ProcessOutcome outcome;
  // An empty argument list or an empty program name is reported as ENOENT without spawning
  // anything.
  if (arguments.empty() || arguments.front().empty()) {
    outcome.error = ENOENT;
    return outcome;
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // The c_str pointers stay valid because arguments outlives the spawn call; the trailing nullptr
  // ends argv as posix_spawnp requires.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnSettings settings;
  pid_t pid = 0;
  int error = ::posix_spawnp(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(),
                             environ);
  if (error != 0) {
    outcome.error = error;
    return outcome;
  }
  // NoWait leaves exit_code at its default and hands the child to a waiter so it does not linger
  // as a zombie.
  if (mode == WaitMode::NoWait) {
    reap_when_ended(pid);
  } else {
    outcome.exit_code = wait_for(pid);
  }
  return outcome;
}

}  // namespace os
