// What the hook library knows of one picture being edited, shared by the control's process
// (which hands over the hook and the editor's window) and the editor's process (where the hook
// runs): a small file in the session desktop, named after the hook.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace cvnhook {

struct HookState {
  std::uint64_t hook = 0;
  std::uint64_t window = 0;
  std::int32_t exit_value = 0;
};

bool write_state(const HookState& state);
std::optional<HookState> read_state(std::uint64_t hook);
// The state of the hook that watches this editor window.
std::optional<HookState> state_for_window(std::uint64_t window);
void remove_state(std::uint64_t hook);

}  // namespace cvnhook
