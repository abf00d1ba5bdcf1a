// The hook library's state files (cvnhook/<hook>.state in the session desktop), which the
// control's process and the picture editor's process write for each other. The input is up to
// four state files, split at byte 0x1F, written as the states of hooks 1 to 4. A state read for a
// hook is that hook's: its file tells of that hook and no other, it is written again as a file
// that reads back the same, and the state found for a window watches that window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/session.h"
#include "hook_state.h"
#include "memory_file.h"

namespace {

using cvnhook::HookState;

[[noreturn]] void fail(const char* what, std::uint64_t hook) {
  std::fprintf(stderr, "%s (hook %llu)\n", what, static_cast<unsigned long long>(hook));
  __builtin_trap();
}

bool same(const HookState& a, const HookState& b) {
  return a.hook == b.hook && a.window == b.window && a.exit_value == b.exit_value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = fuzzing::scratch_folder() + "/desktop";
  ::setenv("CORVANE_DESKTOP_DIR", folder.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = desktop::session_subfolder("cvnhook");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::uint64_t kFiles = 4;
  for (std::uint64_t hook = 1; hook <= kFiles; ++hook) {
    const size_t split = input.find('\x1f');
    const std::string_view text = input.substr(0, split);
    input = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    std::ofstream out(folder / (std::to_string(hook) + ".state"), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  std::vector<HookState> states;
  for (std::uint64_t hook = 1; hook <= kFiles; ++hook) {
    const std::optional<HookState> state = cvnhook::read_state(hook);
    if (!state) continue;
    if (state->hook != hook) fail("a hook's state file tells of another hook", hook);
    states.push_back(*state);
  }
  for (const HookState& state : states) {
    const std::optional<HookState> found = cvnhook::state_for_window(state.window);
    if (state.window != 0 && (!found || found->window != state.window)) fail("no state for its window", state.hook);
    if (state.window == 0 && found) fail("a state for no window", state.hook);
  }
  // Written again, each reads back as it was read.
  for (const HookState& state : states) {
    if (!cvnhook::write_state(state)) fail("a state cannot be written", state.hook);
    const std::optional<HookState> again = cvnhook::read_state(state.hook);
    if (!again || !same(*again, state)) fail("a state written reads back otherwise", state.hook);
  }
  for (std::uint64_t hook = 1; hook <= kFiles; ++hook) cvnhook::remove_state(hook);
  if (cvnhook::read_state(1) || cvnhook::state_for_window(1)) fail("a removed state still reads", 1);
  return 0;
}
