/*
 * Keeps the session's hooks as text files, one per handle, in the hooks subfolder of the session
 * folder. install_hook writes a record of key=value lines closed by an end line, and parse reads
 * one back. installed_hooks scans the folder, deletes records whose installing process no longer
 * runs, keeps those of the asked type and sorts them newest first. call_message_filter_hooks loads
 * each such hook's library into a process-wide map under a lock, drops libraries no live hook
 * names, then calls the procedures outside the lock until one answers non-zero.
 */
#include "desktop/hooks.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <system_error>

#include "desktop/session.h"
#include "os/whole_file.h"
#include "process_identity.h"
#include "record_text.h"

namespace desktop {

namespace {

constexpr const char* kSuffix = ".hook";

std::filesystem::path hook_file(HookHandle hook) {
  return session_subfolder("hooks") / (std::to_string(hook) + kSuffix);
}

struct HookRecord {
  InstalledHook hook;
  pid_t pid = 0;
  std::uint64_t process_started = 0;
  std::uint64_t installed = 0;
};

// Later lines with the same key overwrite earlier ones, and a number that does not read becomes 0,
// so a record with an unreadable handle is rejected below.
std::optional<HookRecord> parse(const std::string& text) {
  HookRecord record;
  bool ended = false;
  for (const auto& [key, value] : detail::key_values(text)) {
    if (key == "handle") record.hook.handle = detail::to_unsigned(value).value_or(0);
    if (key == "type") record.hook.type = static_cast<int>(detail::to_signed(value).value_or(0));
    if (key == "pid") record.pid = static_cast<pid_t>(detail::to_unsigned(value).value_or(0));
    if (key == "started") record.process_started = detail::to_unsigned(value).value_or(0);
    if (key == "installed") record.installed = detail::to_unsigned(value).value_or(0);
    if (key == "library") record.hook.library = detail::unescape(value);
    if (key == "procedure") record.hook.procedure = detail::unescape(value);
    if (key == "end") ended = true;
  }
  // Text without an end line, without a handle, library or procedure yields nothing and is skipped
  // by installed_hooks.
  if (!ended || record.hook.handle == 0 || record.hook.library.empty() || record.hook.procedure.empty()) {
    return std::nullopt;
  }
  return record;
}

// Libraries of hooks, loaded into this process as their hooks are called.
std::mutex loaded_lock;
std::map<std::filesystem::path, Library>& loaded_libraries() {
  // Allocated and never deleted, so the map and the libraries in it stay loaded through static
  // destruction.
  static auto* libraries = new std::map<std::filesystem::path, Library>;
  return *libraries;
}

}  // namespace

HookHandle install_hook(int type, const Library& module, const std::string& procedure) {
  // Checked against the caller's own loaded copy; window programs later load the library again
  // from its path.
  if (!module.find_export(procedure)) return 0;
  const HookHandle hook = detail::new_handle();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::string text;
  text += "handle=" + std::to_string(hook) + "\n";
  text += "type=" + std::to_string(type) + "\n";
  text += "pid=" + std::to_string(::getpid()) + "\n";
  text += "started=" + std::to_string(detail::own_start_time()) + "\n";
  // Nanoseconds on the system clock order the hooks: a hook installed at 200 is listed before one
  // installed at 100.
  text += "installed=" + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "\n";
  text += "library=" + detail::escape(module.path().string()) + "\n";
  text += "procedure=" + detail::escape(procedure) + "\n";
  text += "end=1\n";
  // A failed write answers 0, just as a missing export does.
  if (!os::write_whole_file(hook_file(hook).string(), text)) return 0;
  return hook;
}

bool uninstall_hook(HookHandle hook) {
  if (hook == 0) return false;
  std::error_code error;
  // remove answers false when no such file exists; other failures land in error and also answer
  // false.
  return std::filesystem::remove(hook_file(hook), error);
}

std::vector<InstalledHook> installed_hooks(int type) {
  std::vector<HookRecord> records;
  std::error_code error;
  // An unreadable folder leaves error set and the loop empty, so there are no hooks.
  for (const auto& entry : std::filesystem::directory_iterator(session_subfolder("hooks"), error)) {
    if (entry.path().extension() != kSuffix) continue;
    const auto text = os::read_whole_file(entry.path().string());
    if (!text) continue;
    auto record = parse(*text);
    if (!record) continue;
    // Checked before the type test, so a call for any type clears the files of ended installers.
    if (!detail::is_same_running_process(record->pid, record->process_started)) {
      // The installer has ended, and its hooks with it.
      std::filesystem::remove(entry.path(), error);
      continue;
    }
    if (record->hook.type == type) records.push_back(std::move(*record));
  }
  std::sort(records.begin(), records.end(),
            [](const HookRecord& a, const HookRecord& b) { return a.installed > b.installed; });
  std::vector<InstalledHook> hooks;
  for (auto& record : records) hooks.push_back(std::move(record.hook));
  return hooks;
}

bool call_message_filter_hooks(int code, const Message& message) {
  const auto hooks = installed_hooks(kMessageFilterHook);
  std::vector<std::pair<HookProcedure, HookHandle>> procedures;
  {
    std::lock_guard guard(loaded_lock);
    auto& libraries = loaded_libraries();
    // Libraries whose hooks are all gone are unloaded here, never while one of them runs.
    std::erase_if(libraries, [&hooks](const auto& entry) {
      return std::none_of(hooks.begin(), hooks.end(), [&entry](const InstalledHook& h) { return h.library == entry.first; });
    });
    for (const InstalledHook& hook : hooks) {
      auto found = libraries.find(hook.library);
      if (found == libraries.end()) {
        auto library = Library::load(hook.library);
        // A library that does not load is skipped; Library::last_load_error keeps the reason.
        if (!library) continue;
        found = libraries.emplace(hook.library, std::move(*library)).first;
      }
      if (void* procedure = found->second.find_export(hook.procedure)) {
        procedures.emplace_back(reinterpret_cast<HookProcedure>(procedure), hook.handle);
      }
    }
  }
  // Called after the lock is released; the long parameter is the address of message, which lives
  // only for this call.
  for (const auto& [procedure, handle] : procedures) {
    if (procedure(code, 0, reinterpret_cast<std::intptr_t>(&message)) != 0) return true;
  }
  return false;
}

}  // namespace desktop
