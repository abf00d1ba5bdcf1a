// Programs started from an argument list: found on PATH, started directly (never through a
// shell), with the caller's environment and current directory and no open files but the three
// standard ones.
#pragma once

#include <string>
#include <vector>

namespace os {

enum class WaitMode { UntilEnd, NoWait };

struct ProcessOutcome {
  int error = 0;        // 0 when the program started; else the error number (ENOENT, EACCES ...)
  int exit_code = -1;   // after waiting: the exit status, or 128 + the signal that ended it
};

// Starts arguments[0] with the arguments. UntilEnd blocks until the program ends. A program
// that is not waited for is reaped as soon as it ends, so no zombie stays behind.
ProcessOutcome start_process(const std::vector<std::string>& arguments, WaitMode mode);

}  // namespace os
