// What the session desktop knows of windows, menus, messages and hooks. Our window programs
// publish their top-level windows here so that other programs can find them, read their menus,
// add items to them and hook their menu messages.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

using WindowHandle = std::uint64_t;  // 0: no window
using HookHandle = std::uint64_t;    // 0: no hook

// Message numbers the programs exchange; the values are the classic window messages'.
inline constexpr std::uint32_t kCloseMessage = 0x0010;    // close the window as its user would
inline constexpr std::uint32_t kCommandMessage = 0x0111;  // word parameter: the command id

// Hook types and the code a message-filter hook is called with for a menu's message.
inline constexpr int kMessageFilterHook = 6;
inline constexpr int kMenuFilterCode = 2;

struct Message {
  WindowHandle window = 0;
  std::uint32_t message = 0;
  std::uint64_t wparam = 0;
  std::int64_t lparam = 0;
};

// The form of a hook procedure: hook code, word parameter, long parameter. A message-filter
// hook gets the address of a Message as its long parameter and returns non-zero when it has
// dealt with the message, so that the window does not.
using HookProcedure = std::intptr_t (*)(int code, std::uintptr_t wparam, std::intptr_t lparam);

struct MenuItem {
  std::uint32_t id = 0;  // command id; 0 for a separator
  std::string text;
  bool checked = false;
  bool separator = false;
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// A menu of a window: its menu bar (submenu -1) or one of the bar's pull-down menus.
struct MenuRef {
  WindowHandle window = 0;
  int submenu = -1;
  bool operator==(const MenuRef&) const = default;
};

}  // namespace desktop
