// The hook library of the picture editing: serves the command "Save to Corvane" (2805) that the
// control adds to the editor's first menu.
//
// The control installs HookMSPaint as the session's message-filter hook, then calls SetParams
// with the hook and the editor's window. When the user picks the command, the hook (running in
// the editor) has the editor save the picture to its file, and when that succeeded closes the
// editor and removes itself. After the editor has ended the control calls GetExitValue:
//   1  the picture was saved to its file through "Save to Corvane";
//   0  it was not (the editor was closed otherwise, or the save failed).
#include <cstdint>

#include "desktop/hooks.h"
#include "desktop/session.h"
#include "desktop/windows.h"
#include "hook_state.h"
#include "painter/paint_commands.h"

namespace {

constexpr std::uint64_t kSaveToCorvane = 2805;

// The hook handed over by SetParams, in the control's process.
std::uint64_t own_hook = 0;

}  // namespace

#define CVNHOOK_EXPORT extern "C" __attribute__((visibility("default")))

CVNHOOK_EXPORT std::intptr_t HookMSPaint(int code, std::uintptr_t, std::intptr_t lparam) {
  if (code != desktop::kMenuFilterCode || lparam == 0) return 0;
  const auto& message = *reinterpret_cast<const desktop::Message*>(lparam);
  if (message.message != desktop::kCommandMessage || message.wparam != kSaveToCorvane) return 0;
  auto state = cvnhook::state_for_window(message.window);
  if (!state) return 0;  // an editor this hook does not watch
  const auto saved = desktop::send_message(
      desktop::Message{message.window, desktop::kCommandMessage, painter::kSaveCommand, 0});
  if (saved.value_or(0) != 1) {
    // The editor has told its user why; the picture stays open so that nothing is lost.
    return 1;
  }
  state->exit_value = 1;
  cvnhook::write_state(*state);
  desktop::uninstall_hook(state->hook);
  desktop::post_message(desktop::Message{message.window, desktop::kCloseMessage, 0, 0});
  return 1;
}

CVNHOOK_EXPORT std::int32_t SetParams(std::uint64_t hook, std::uint64_t window) {
  own_hook = hook;
  return cvnhook::write_state(cvnhook::HookState{hook, window, 0}) ? 1 : 0;
}

CVNHOOK_EXPORT std::int32_t GetExitValue() {
  if (own_hook == 0) return 0;
  const auto state = cvnhook::read_state(own_hook);
  // The editor has ended: its hook and state have served their one picture.
  cvnhook::remove_state(own_hook);
  try {
    desktop::uninstall_hook(own_hook);
  } catch (const desktop::Error&) {
    // The desktop has gone, and the hook with it.
  }
  own_hook = 0;
  return state ? state->exit_value : 0;
}
