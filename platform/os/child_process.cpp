/*
 * Starts a program as a child process with posix_spawnp and keeps track of when it ends. start
 * resolves the name with find_program and builds an argv over the caller's strings. It spawns the
 * child with descriptors 3 and up closed and every signal reset to its default and unblocked. A
 * start that fails leaves error_ set and pid_ at zero. has_ended polls without blocking and wait
 * blocks; both store the result in exit_code_, so each child is reaped once. A ChildProcess
 * destroyed or replaced while its child still runs hands the wait to a detached thread.
 */
#include "os/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "os/find_executable.h"

extern char** environ;

namespace os {

namespace {

int exit_status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by a signal reports 128 plus the signal number, as shells do: SIGKILL (9) gives
  // 137. Any other status gives -1.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string own_folder() {
  std::error_code error;
  // /proc/self/exe names the running executable. If it can't be read, the result is empty and
  // find_program skips this folder.
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

}  // namespace

std::string find_program(const std::string& name) {
  if (name.empty()) return {};
  // A name with a slash is used as given and never searched; it must name an executable regular
  // file.
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : std::string();
  const std::string folder = own_folder();
  // The running executable's own folder is searched before PATH, so a program placed beside it
  // wins over one of the same name elsewhere.
  if (!folder.empty() && is_executable_file(folder + "/" + name)) return folder + "/" + name;
  return find_on_path(name).value_or("");
}

ChildProcess ChildProcess::start(const std::vector<std::string>& arguments) {
  ChildProcess child;
  if (arguments.empty() || arguments.front().empty()) {
    child.error_ = ENOENT;
    return child;
  }
  std::string program = find_program(arguments.front());
  if (program.empty()) {
    child.error_ = ENOENT;
    return child;
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // argv points into the caller's strings, which stay unchanged until posix_spawnp returns. The
  // const_cast only fits the spawn interface's char* array.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // Files the caller opened stay the caller's; signals start from their defaults.
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t all, none;
  ::sigfillset(&all);
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  // The program is already a path with a slash, so posix_spawnp searches nothing more. It returns
  // an error number directly rather than setting errno.
  const int error = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    child.error_ = error;
  } else {
    child.pid_ = pid;
  }
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), error_(other.error_), exit_code_(other.exit_code_) {
  // The moved-from object gets pid 0, so its destructor's release does nothing and only the new
  // owner reaps the child.
  other.pid_ = 0;
  other.exit_code_.reset();
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child this object held is released first, so it still gets reaped even though the object
    // now takes another.
    release();
    pid_ = other.pid_;
    error_ = other.error_;
    exit_code_ = other.exit_code_;
    other.pid_ = 0;
    other.exit_code_.reset();
  }
  return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
  // There is nothing to reap when no child started or its exit code is already known.
  if (pid_ <= 0 || exit_code_) return;
  if (has_ended()) return;
  const pid_t pid = pid_;
  try {
    // A child still running is waited for on a detached thread, so the destructor doesn't block
    // and the child doesn't stay a zombie. EINTR restarts the wait.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until this process ends.
  }
}

bool ChildProcess::has_ended() {
  if (pid_ <= 0 || exit_code_) return true;
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(pid_, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  // A waitpid error also counts as ended, with exit code -1, so later calls stop polling.
  exit_code_ = done == pid_ ? exit_status_of(status) : -1;
  return true;
}

int ChildProcess::wait() {
  // -1 here means no child was started; it is the same value a failed wait gives.
  if (pid_ <= 0) return -1;
  if (exit_code_) return *exit_code_;
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  exit_code_ = done == pid_ ? exit_status_of(status) : -1;
  return *exit_code_;
}

}  // namespace os
