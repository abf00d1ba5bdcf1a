/*
 * Writes and reads the text form of a window record, and keeps one record published for a window
 * of this process. PublishedWindow fills in a fresh handle, this process's id and its start time,
 * then writes the file through raise. Every change rewrites the whole file through publish, and
 * destruction removes the file so other programs stop seeing the window.
 */
#include "desktop/window_record.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "desktop/session.h"
#include "os/whole_file.h"
#include "process_identity.h"
#include "record_text.h"
#include "window_files.h"

namespace desktop {

using detail::escape;
using detail::to_unsigned;
using detail::unescape;

std::string format_window_record(const WindowRecord& record) {
  std::string text;
  const auto line = [&text](const char* key, const std::string& value) {
    text += key;
    text += '=';
    text += value;
    text += '\n';
  };
  line("handle", std::to_string(record.handle));
  line("pid", std::to_string(record.pid));
  line("started", std::to_string(record.process_started));
  line("parent", std::to_string(record.parent));
  line("owner", std::to_string(record.owner));
  line("z", std::to_string(record.z));
  line("title", escape(record.title));
  line("menubar", record.has_menu_bar ? "1" : "0");
  for (const Menu& menu : record.menus) {
    line("menu", escape(menu.title));
    for (const MenuItem& item : menu.items) {
      // A separator wins over a check mark: the flag is "s", else "c" when checked, else "-".
      std::string flags = item.separator ? "s" : (item.checked ? "c" : "-");
      line("item", detail::join_fields({std::to_string(item.id), flags, item.text}));
    }
  }
  // This line is written last, so a record cut short before it is rejected by parse_window_record.
  line("end", "1");
  return text;
}

std::optional<WindowRecord> parse_window_record(const std::string& text) {
  WindowRecord record;
  bool ended = false;
  for (const auto& [key, value] : detail::key_values(text)) {
    // A numeric key with a non-numeric value is skipped and keeps its default, so "z=abc" leaves z
    // as it was.
    const auto number = to_unsigned(value);
    if (key == "handle" && number) {
      record.handle = *number;
    } else if (key == "pid" && number) {
      // The pid has passed as an unsigned number but must also fit pid_t, so a value too large for
      // pid_t rejects the whole record.
      const auto pid = detail::to_number<pid_t>(value);
      if (!pid) return std::nullopt;  // no process has that id
      record.pid = *pid;
    } else if (key == "started" && number) {
      record.process_started = *number;
    } else if (key == "parent" && number) {
      record.parent = *number;
    } else if (key == "owner" && number) {
      record.owner = *number;
    } else if (key == "z" && number) {
      record.z = *number;
    } else if (key == "title") {
      record.title = unescape(value);
    } else if (key == "menubar") {
      record.has_menu_bar = value == "1";
    } else if (key == "menu") {
      record.menus.push_back(Menu{unescape(value), {}});
    } else if (key == "item") {
      const auto fields = detail::split_fields(value);
      // An item that comes before any menu line has no menu to join, so it rejects the record.
      if (record.menus.empty() || fields.size() != 3) return std::nullopt;
      const auto id = detail::to_number<std::uint32_t>(fields[0]);
      if (!id) return std::nullopt;  // no command has that id
      MenuItem item;
      item.id = *id;
      item.separator = fields[1] == "s";
      item.checked = fields[1] == "c";
      // The text needs no unescape here, because split_fields has already unescaped each field.
      item.text = fields[2];
      record.menus.back().items.push_back(std::move(item));
    } else if (key == "end") {
      ended = true;
    }
  }
  // Handle 0 is no window.
  if (!ended || record.handle == 0 || record.pid <= 0) return std::nullopt;
  return record;
}

PublishedWindow::PublishedWindow(std::string title, WindowHandle owner) {
  record_.handle = detail::new_handle();
  record_.pid = ::getpid();
  record_.process_started = detail::own_start_time();
  record_.owner = owner;
  record_.title = std::move(title);
  // raise publishes, so the record file exists once construction ends, and a failed write throws
  // Error out of the constructor.
  raise();
}

PublishedWindow::~PublishedWindow() {
  try {
    std::error_code ignored;
    std::filesystem::remove(detail::window_file(record_.handle), ignored);
  } catch (const Error&) {
    // The desktop has gone, and the record with it.
  }
}

void PublishedWindow::set_title(std::string title) {
  record_.title = std::move(title);
  publish();
}

void PublishedWindow::set_menus(bool has_menu_bar, std::vector<Menu> menus) {
  record_.has_menu_bar = has_menu_bar;
  record_.menus = std::move(menus);
  publish();
}

void PublishedWindow::raise() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto stamp = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  // Two raises within one clock tick still keep their order.
  record_.z = stamp > record_.z ? stamp : record_.z + 1;
  publish();
}

void PublishedWindow::publish() {
  if (!os::write_whole_file(detail::window_file(record_.handle).string(), format_window_record(record_))) {
    throw Error("cannot publish the window " + std::to_string(record_.handle) + " in " +
                detail::window_file(record_.handle).parent_path().string());
  }
}

}  // namespace desktop
