// Reads the input as a published window record (windows/<handle>.window in the session desktop,
// written by any program of the session). A record that reads must be written again as one
// that reads back the same, and the numbers it holds must be the numbers its lines give, not
// numbers cut to a narrower type. Then the record is published in a desktop of the run's own
// (the first byte: bit 0 for this process, bit 1 under another handle's name) and read through
// the functions other programs use: every window listed is a window, and this process's reads
// back with its title, menus and their items.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/session.h"
#include "desktop/window_record.h"
#include "desktop/windows.h"
#include "memory_file.h"
#include "process_identity.h"
#include "record_text.h"

namespace {

using desktop::WindowRecord;

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\n--- record ---\n%s\n---\n", what, text.c_str());
  __builtin_trap();
}

bool same_items(const std::vector<desktop::MenuItem>& a, const std::vector<desktop::MenuItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].checked != b[i].checked ||
        a[i].separator != b[i].separator)
      return false;
  }
  return true;
}

bool same(const WindowRecord& a, const WindowRecord& b) {
  if (a.handle != b.handle || a.pid != b.pid || a.process_started != b.process_started || a.parent != b.parent ||
      a.owner != b.owner || a.z != b.z || a.title != b.title || a.has_menu_bar != b.has_menu_bar ||
      a.menus.size() != b.menus.size())
    return false;
  for (size_t i = 0; i < a.menus.size(); ++i) {
    if (a.menus[i].title != b.menus[i].title || !same_items(a.menus[i].items, b.menus[i].items)) return false;
  }
  return true;
}

// The number the last well-formed "key=N" line gives, as the line has it (64 bits).
std::optional<std::uint64_t> last_number(const std::string& text, std::string_view key) {
  std::optional<std::uint64_t> found;
  for (const auto& [k, v] : desktop::detail::key_values(text)) {
    if (k != key) continue;
    if (const auto n = desktop::detail::to_unsigned(v)) found = n;
  }
  return found;
}

// The item ids the "item=" lines give, in order.
std::vector<std::optional<std::uint64_t>> item_ids(const std::string& text) {
  std::vector<std::optional<std::uint64_t>> ids;
  for (const auto& [k, v] : desktop::detail::key_values(text)) {
    if (k == "item") ids.push_back(desktop::detail::to_unsigned(desktop::detail::split_fields(v)[0]));
  }
  return ids;
}

void check_numbers(const WindowRecord& record, const std::string& text) {
  const struct {
    const char* key;
    std::uint64_t value;
  } numbers[] = {
      {"handle", record.handle},
      {"pid", static_cast<std::uint64_t>(record.pid)},
      {"started", record.process_started},
      {"parent", record.parent},
      {"owner", record.owner},
      {"z", record.z},
  };
  for (const auto& n : numbers) {
    const auto given = last_number(text, n.key);
    if (given && *given != n.value) fail(n.key, text);
  }
  const auto ids = item_ids(text);
  size_t i = 0;
  for (const auto& menu : record.menus) {
    for (const auto& item : menu.items) {
      if (i < ids.size() && ids[i] && *ids[i] != item.id) fail("an item's id", text);
      ++i;
    }
  }
}

// Every window the desktop lists is a window the other functions know; the published record,
// when it is this process's and under its own handle's name, reads back through them as it is.
void read_published(const std::optional<WindowRecord>& record, bool own_name) {
  const auto handles = desktop::top_level_windows();
  for (const desktop::WindowHandle handle : handles) {
    if (handle == 0 || !desktop::is_window(handle)) fail("a listed window is no window", std::to_string(handle));
  }
  if (!record || record->pid != ::getpid() || !own_name) return;
  if (handles != std::vector<desktop::WindowHandle>{record->handle}) fail("the published window is not listed", "");
  if (desktop::window_process_id(record->handle) != record->pid) fail("window_process_id", "");
  if (desktop::window_text(record->handle, 8) != record->title.substr(0, 8)) fail("window_text", record->title);
  const auto bar = desktop::window_menu(record->handle);
  if (bar.has_value() != record->has_menu_bar) fail("window_menu", "");
  if (!bar) return;
  for (int position = -1; position <= static_cast<int>(record->menus.size()); ++position) {
    const auto menu = desktop::sub_menu(*bar, position);
    const bool exists = position >= 0 && static_cast<size_t>(position) < record->menus.size();
    if (menu.has_value() != exists) fail("sub_menu", std::to_string(position));
    if (!menu) continue;
    const auto items = desktop::menu_items(*menu);
    if (!items || !same_items(*items, record->menus[static_cast<size_t>(position)].items)) fail("menu_items", "");
  }
  (void)desktop::window_parent(record->handle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = fuzzing::scratch_folder() + "/desktop";
  ::setenv("CORVANE_DESKTOP_DIR", folder.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool own = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (own) {
    // The same record, of this very process (later lines win).
    text += "\npid=" + std::to_string(::getpid()) + "\nstarted=" + std::to_string(desktop::detail::own_start_time()) + "\n";
  }

  const std::optional<WindowRecord> record = desktop::parse_window_record(text);
  if (record) {
    check_numbers(*record, text);
    const std::string written = desktop::format_window_record(*record);
    const auto again = desktop::parse_window_record(written);
    if (!again) fail("a record written does not read", written);
    if (!same(*record, *again)) fail("a record written reads back otherwise", written);
    if (desktop::format_window_record(*again) != written) fail("a record read back writes otherwise", written);
  }

  // Published under the handle it names (the second bit: under another name).
  const bool own_name = !(data[0] & 2);
  const desktop::WindowHandle named = record ? record->handle : 42;
  const desktop::WindowHandle handle = own_name ? named : named + 1;
  const std::filesystem::path file = desktop::session_subfolder("windows") / (std::to_string(handle) + ".window");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  read_published(record, own_name);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return 0;
}
