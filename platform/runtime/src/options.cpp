/*
 * Fills the shared Options from the environment and the command line. The app folder defaults from
 * CORVANE_APP. take_runtime_options then removes recognised --rt- arguments from argv, storing
 * their values, and keeps the rest, unknown --rt- ones included, in their original order.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "display.h"
#include "message_catalog.h"
#include "runtime_state.h"
#include "trace.h"

namespace runtime {

Options& options() { return detail::state().options; }

}  // namespace runtime

namespace runtime::detail {
namespace {

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool parse_minute(const char* text, int* out) {
  // Rejects empty text, more than nine characters, signs and zero.
  if (!*text || std::strlen(text) > 9) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  const int value = std::atoi(text);
  if (value <= 0) return false;
  *out = value;
  return true;
}

}  // namespace

void take_runtime_options(int* argc, char*** argv) {
  Options& opts = state().options;
  // Only when unset, so a folder chosen before this call is kept; an empty variable counts as
  // unset.
  if (opts.app_folder.empty()) {
    const char* env = std::getenv("CORVANE_APP");
    opts.app_folder = env && *env ? env : ".";
  }
  if (!argc || !argv || !*argv) return;
  char** args = *argv;
  // argv[0] always stays in place.
  int kept = *argc > 0 ? 1 : 0;
  for (int i = 1; i < *argc; ++i) {
    const char* arg = args[i];
    if (!arg || !starts_with(arg, "--rt-")) {
      args[kept++] = args[i];
      continue;
    }
    if (starts_with(arg, "--rt-app=")) {
      // Each offset is its prefix's length, so the value starts right after "=".
      opts.app_folder = arg + 9;
      if (opts.app_folder.empty()) opts.app_folder = ".";
    } else if (starts_with(arg, "--rt-keys=")) {
      opts.key_script = arg + 10;
    } else if (starts_with(arg, "--rt-log=")) {
      opts.log_file = arg + 9;
      // The log opens while parsing; a failure is reported and parsing goes on.
      if (!trace_log().open_log(opts.log_file)) show_error(message_with(kMsgBadOption, std::string(arg) + ": cannot write the file"));
    } else if (starts_with(arg, "--rt-minute-ms=")) {
      // On a bad value the error is shown and minute_ms keeps its previous value.
      if (!parse_minute(arg + 15, &opts.minute_ms))
        show_error(message_with(kMsgBadOption, std::string(arg) + ": expected a number of milliseconds above 0"));
    } else if (starts_with(arg, "--rt-start=")) {
      opts.start_screen = arg + 11;
    } else {
      args[kept++] = args[i];  // not one of ours
    }
  }
  // Freed slots are nulled, so {"app", "--rt-keys=k", "-v"} becomes {"app", "-v", null} with *argc
  // 2.
  for (int i = kept; i < *argc; ++i) args[i] = nullptr;
  *argc = kept;
}

}  // namespace runtime::detail
