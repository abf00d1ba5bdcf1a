/*
 * Answers questions about windows from their live records, and carries changes to the program that
 * owns each window. Queries read the record file each time, so they see the latest publish. Menu
 * inserts, command choices and messages become a Request, which deliver passes either straight to
 * this process's handler or over the owner's request socket; it waits for an answer except for
 * posts.
 */
#include "desktop/windows.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "record_text.h"
#include "request.h"
#include "socket_io.h"
#include "window_files.h"

namespace desktop {

namespace {

// The owning program answers from its event loop; one that does not within this time is
// treated as gone rather than holding the caller forever.
constexpr std::chrono::milliseconds kAnswerTime{5000};

std::optional<std::int64_t> deliver(const detail::Request& request, bool wait_for_answer) {
  const auto window = detail::live_window(request.message.window);
  if (!window) return std::nullopt;
  // A window that is gone or stale is never contacted. Only waiting calls to this process's own
  // windows skip the socket; a post to one still goes through the socket and is handled when this
  // process's server next serves it.
  if (wait_for_answer && window->pid == ::getpid()) {
    if (auto* own = detail::own_handler()) return detail::carry_out(*own, request);
  }
  const int fd = detail::connect_to(detail::request_socket(window->pid));
  if (fd < 0) return std::nullopt;
  std::optional<std::int64_t> result;
  if (detail::write_line(fd, detail::encode_request(request))) {
    if (!wait_for_answer) {
      // A post counts as done once its line is written, whatever the owner later does with it.
      result = 0;
    } else if (const auto answer = detail::read_line(fd, kAnswerTime)) {
      const auto fields = detail::split_fields(*answer);
      // Only an answer of the form "ok\t<n>" gives a result: "ok\t1" gives 1, while "refused" and
      // "bad request" give nothing.
      if (fields.size() == 2 && fields[0] == "ok") result = detail::to_signed(fields[1]);
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

std::vector<WindowHandle> top_level_windows() {
  auto windows = detail::live_windows();
  std::sort(windows.begin(), windows.end(), [](const WindowRecord& a, const WindowRecord& b) {
    // The most recently raised window comes first, and ties go to the larger handle: z 9 handle 1,
    // z 5 handle 7 and z 5 handle 3 come out as 1, 7, 3.
    return a.z != b.z ? a.z > b.z : a.handle > b.handle;
  });
  std::vector<WindowHandle> handles;
  handles.reserve(windows.size());
  for (const auto& window : windows) handles.push_back(window.handle);
  return handles;
}

bool is_window(WindowHandle window) { return detail::live_window(window).has_value(); }

std::optional<pid_t> window_process_id(WindowHandle window) {
  const auto record = detail::live_window(window);
  if (!record) return std::nullopt;
  return record->pid;
}

WindowHandle window_parent(WindowHandle window) {
  const auto record = detail::live_window(window);
  if (!record) return 0;
  // The result is 0 when the window is gone or has neither a parent nor an owner.
  return record->parent ? record->parent : record->owner;
}

std::optional<std::string> window_text(WindowHandle window, std::size_t max_chars) {
  const auto record = detail::live_window(window);
  if (!record) return std::nullopt;
  // max_chars counts bytes of the title.
  return record->title.substr(0, max_chars);
}

std::optional<MenuRef> window_menu(WindowHandle window) {
  const auto record = detail::live_window(window);
  if (!record || !record->has_menu_bar) return std::nullopt;
  // Submenu -1 stands for the menu bar itself. sub_menu accepts only such a reference, while
  // menu_items and insert_menu_item accept only a real submenu.
  return MenuRef{window, -1};
}

std::optional<MenuRef> sub_menu(MenuRef menu, int position) {
  if (menu.submenu != -1 || position < 0) return std::nullopt;
  const auto record = detail::live_window(menu.window);
  if (!record || !record->has_menu_bar || static_cast<std::size_t>(position) >= record->menus.size()) {
    return std::nullopt;
  }
  return MenuRef{menu.window, position};
}

std::optional<std::vector<MenuItem>> menu_items(MenuRef menu) {
  const auto record = detail::live_window(menu.window);
  if (!record || menu.submenu < 0 || static_cast<std::size_t>(menu.submenu) >= record->menus.size()) {
    return std::nullopt;
  }
  return record->menus[static_cast<std::size_t>(menu.submenu)].items;
}

bool insert_menu_item(MenuRef menu, int position, const MenuItem& item) {
  if (menu.submenu < 0) return false;
  detail::Request request;
  request.kind = detail::Request::Kind::InsertMenuItem;
  request.message.window = menu.window;
  request.submenu = menu.submenu;
  request.position = position;
  request.item = item;
  return deliver(request, true).has_value();
}

bool choose_menu_command(WindowHandle window, std::uint32_t command) {
  detail::Request request;
  request.kind = detail::Request::Kind::ChooseMenuCommand;
  request.message.window = window;
  request.command = command;
  return deliver(request, true).has_value();
}

std::optional<std::int64_t> send_message(const Message& message) {
  detail::Request request;
  request.kind = detail::Request::Kind::Message;
  request.message = message;
  return deliver(request, true);
}

bool post_message(const Message& message) {
  detail::Request request;
  request.kind = detail::Request::Kind::Message;
  request.message = message;
  return deliver(request, false).has_value();
}

}  // namespace desktop
