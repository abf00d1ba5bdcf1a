// Programs: starting one from a command line, finding the one that opens a document, and
// pausing the application.
#include <chrono>
#include <cstring>
#include <thread>

#include "installed_functions.h"
#include "module.h"
#include "os/command_line.h"
#include "os/find_executable.h"
#include "os/process.h"

namespace {

constexpr std::size_t kExecutableBufferSize = 1040;
char executable_buffer[kExecutableBufferSize];

}  // namespace

using namespace corvmain::installed;

extern "C" {

// The command line is split by the Windows rules and the program started directly, never
// through a shell, so nothing in it is interpreted beyond the quoting.
int tzo_CreateProcess(char* command_line, char* mode) {
  auto arguments = os::split_command_line(text_of(command_line));
  bool no_wait = mode != nullptr && std::strcmp(mode, "NOWAIT") == 0;
  auto outcome = os::start_process(arguments, no_wait ? os::WaitMode::NoWait : os::WaitMode::UntilEnd);
  if (outcome.error != 0) {
    sm_femsg(0, "tzo_CreateProcess failed. Please call support.");
    return -1;
  }
  return 0;
}

// A program path too long for the buffer is not returned cut (that would name another file).
char* findExecutable(char* document) {
  std::string program = os::find_executable(text_of(document));
  if (program.size() >= kExecutableBufferSize) program.clear();
  return copy_cut(executable_buffer, kExecutableBufferSize, program);
}

// A negative time would be an endless wait once read as unsigned; it returns at once.
void tzo_sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // extern "C"
