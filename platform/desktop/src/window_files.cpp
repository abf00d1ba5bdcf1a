/*
 * Maps window handles to record files and process ids to request socket paths inside the session
 * folder. It reads a window record only while the record's process still runs, and deletes records
 * whose process has gone.
 */
#include "window_files.h"

#include <string>

#include "desktop/session.h"
#include "os/whole_file.h"
#include "process_identity.h"
#include "record_text.h"

namespace desktop::detail {

namespace {

constexpr const char* kSuffix = ".window";

std::optional<WindowRecord> read_live(const std::filesystem::path& file) {
  const auto text = os::read_whole_file(file.string());
  if (!text) return std::nullopt;
  auto record = parse_window_record(*text);
  if (!record) return std::nullopt;
  // The start time tells a later process that reuses the pid apart from the process that wrote the
  // record.
  if (!is_same_running_process(record->pid, record->process_started)) {
    // Left behind by a program that ended without withdrawing it.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::filesystem::path window_file(WindowHandle handle) {
  return session_subfolder("windows") / (std::to_string(handle) + kSuffix);
}

std::filesystem::path request_socket(pid_t pid) {
  return session_folder() / ("process-" + std::to_string(pid) + ".socket");
}

std::optional<WindowRecord> live_window(WindowHandle handle) {
  if (handle == 0) return std::nullopt;
  auto record = read_live(window_file(handle));
  // A file whose content names another handle is not this window: 42.window holding handle=43
  // gives nothing.
  if (record && record->handle != handle) return std::nullopt;
  return record;
}

std::vector<WindowRecord> live_windows() {
  std::vector<WindowRecord> windows;
  std::error_code error;
  // With the error-code overload, an unreadable folder yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(session_subfolder("windows"), error)) {
    if (entry.path().extension() != kSuffix) continue;
    // Only a record under its own handle's name is that window (as live_window reads it).
    auto record = read_live(entry.path());
    if (record && entry.path().stem() == std::to_string(record->handle)) windows.push_back(std::move(*record));
  }
  return windows;
}

}  // namespace desktop::detail
