// Other programs' windows, as the session desktop knows them: found in Z order, read, and sent
// requests that the owning program carries out on its real window. Windows of processes that
// have ended are never reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/types.h"

namespace desktop {

// Top-level windows, topmost first.
std::vector<WindowHandle> top_level_windows();
bool is_window(WindowHandle window);

std::optional<pid_t> window_process_id(WindowHandle window);
// The parent, or for an owned pop-up its owner; 0 when it has neither.
WindowHandle window_parent(WindowHandle window);
// The title, cut to max_chars characters; nothing when there is no such window.
std::optional<std::string> window_text(WindowHandle window, std::size_t max_chars);

// The window's menu bar; nothing while it has none.
std::optional<MenuRef> window_menu(WindowHandle window);
std::optional<MenuRef> sub_menu(MenuRef menu, int position);
// The pull-down menu's items as its program last published them.
std::optional<std::vector<MenuItem>> menu_items(MenuRef menu);

// Carried out by the owning program before the call returns: false when it refused or could
// not be reached. A position past the last item appends.
bool insert_menu_item(MenuRef menu, int position, const MenuItem& item);
// As if the user had picked the command from the window's menus (menu hooks see it).
bool choose_menu_command(WindowHandle window, std::uint32_t command);

// The window's program handles the message and answers with its result; nothing when the
// window is gone or does not answer.
std::optional<std::int64_t> send_message(const Message& message);
// The message is queued for the window's program; the call does not wait for it.
bool post_message(const Message& message);

}  // namespace desktop
