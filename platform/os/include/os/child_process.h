// A program started without waiting, whose end the caller watches while it does other work
// (a window program the caller waits for without freezing its own windows).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace os {

class ChildProcess {
 public:
  // Starts arguments[0] directly (never through a shell) with the caller's environment and
  // current directory and no open files but the three standard ones. A name without "/" is
  // looked for in the running program's own folder first, then on PATH.
  static ChildProcess start(const std::vector<std::string>& arguments);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is reaped when it ends, so no zombie stays behind.
  ~ChildProcess();

  bool started() const { return pid_ > 0; }
  int error() const { return error_; }  // 0, or the error number that kept it from starting
  pid_t pid() const { return pid_; }

  // Does not block. True once the program has ended (or never started).
  bool has_ended();
  // Blocks until the program ends; its exit status, or 128 + the signal that ended it.
  int wait();
  std::optional<int> exit_code() const { return exit_code_; }

 private:
  ChildProcess() = default;
  void release();

  pid_t pid_ = 0;
  int error_ = 0;
  std::optional<int> exit_code_;
};

// Where a program named without a folder is found: the running program's own folder, then PATH.
// Empty when neither holds an executable file of that name.
std::string find_program(const std::string& name);

}  // namespace os
