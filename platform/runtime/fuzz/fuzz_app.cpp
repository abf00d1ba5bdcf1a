/*
 * Gives each runtime fuzz target one application folder and the per-input setup and teardown
 * around it. The folder is made once inside the run's scratch folder, and the target's files are
 * written there. begin before each input and end after it keep applications, options, trace and
 * files from carrying over between inputs.
 */
#include "fuzz_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "memory_file.h"
#include "runtime/runtime.h"

// The terminal output of the runtime costs a system call a character and fills the logs:
// -close_fd_mask=3 discards it unless the command line chooses otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // An explicit -close_fd_mask on the command line wins, and the arguments stay as given.
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-close_fd_mask=", 15) == 0) return 0;
  // Static because *argv points into this storage after the call returns.
  static std::vector<char*> arguments;
  static char quiet[] = "-close_fd_mask=3";
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, quiet);  // flags before the corpus folders
  // The array ends with a null pointer like main's, so the count leaves it out.
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size() - 1);
  *argv = arguments.data();
  return 0;
}

namespace runtime_fuzz {

const std::string& app_folder() {
  static const std::string folder = [] {
    const std::string path = fuzzing::scratch_folder() + "/app";
    // mkdir fails on an existing path, so a folder that opens is new and empty; any failure aborts
    // the run.
    if (::mkdir(path.c_str(), 0700) != 0) std::abort();
    return path;
  }();
  return folder;
}

// The folder must already exist; begin creates it through app_folder.
void write_app_file(const std::string& name, std::string_view bytes) {
  (void)fuzzing::write_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                             ("app/" + name).c_str());
}

void remove_app_file(const std::string& name) { std::remove((app_folder() + "/" + name).c_str()); }

void begin() {
  runtime::close_application();
  // A fresh Options drops settings such as key_script left by the previous input.
  runtime::options() = runtime::Options{};
  runtime::options().app_folder = app_folder();
  runtime::clear_trace();
}

void end() {
  runtime::close_application();
  runtime::clear_trace();
  // Errors are collected here instead of thrown, so a failed removal never ends the run.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(app_folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace runtime_fuzz
