// Hooks installed for the whole session: a hook procedure exported by a library, called inside
// every window program for the messages of the hook's type until the hook is uninstalled or the
// process that installed it ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/library.h"
#include "desktop/types.h"

namespace desktop {

// 0 when the library does not export the procedure.
HookHandle install_hook(int type, const Library& module, const std::string& procedure);
// False when no such hook is installed. Any process of the session may uninstall a hook.
bool uninstall_hook(HookHandle hook);

struct InstalledHook {
  HookHandle handle = 0;
  int type = 0;
  std::filesystem::path library;
  std::string procedure;
};

// Live hooks of the type, the latest installed first.
std::vector<InstalledHook> installed_hooks(int type);

// For a window program: passes one message of its menus to the message-filter hooks, each in
// turn, until one returns non-zero. True when a hook dealt with the message. A hook's library
// is loaded into this process on first need and kept while the hook stays installed.
bool call_message_filter_hooks(int code, const Message& message);

}  // namespace desktop
