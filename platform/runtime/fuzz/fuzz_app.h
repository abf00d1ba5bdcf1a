// The application folder the runtime's fuzz targets write their input into. The runtime shows
// messages, errors and screens on the terminal; LLVMFuzzerInitialize (fuzz_app.cpp) asks
// libFuzzer to send the target's standard output and error to /dev/null, while libFuzzer's
// own report and the sanitizers' still reach the real standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime_fuzz {

// The folder, made empty at first use inside the run's scratch folder (memory_file.h).
const std::string& app_folder();

// Writes the bytes as the file `name` of the application folder.
void write_app_file(const std::string& name, std::string_view bytes);
void remove_app_file(const std::string& name);

// Before each input: no application, no trace, the runtime's options pointing at the folder.
void begin();
// After each input: the application closed and the files the input wrote removed.
void end();

}  // namespace runtime_fuzz
