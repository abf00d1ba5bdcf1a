/*
 * Keeps one small text file per hook in a session folder, named after the hook with the extension
 * .state. The file holds key=value lines for hook, window and exit value and closes with an end
 * line. write_state replaces the file through a temporary file and a rename. read_state and
 * state_for_window accept a file only when it reached its end line and names its own hook. Every
 * function gives up, with nothing, false or no action, when the session folder cannot be had.
 */
#include "hook_state.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "desktop/session.h"

namespace cvnhook {

namespace {

namespace fs = std::filesystem;

// A desktop::Error from the session becomes an empty result, so callers test for the folder
// instead of catching.
std::optional<fs::path> state_folder() {
  try {
    return desktop::session_subfolder("cvnhook");
  } catch (const desktop::Error&) {
    return std::nullopt;
  }
}

template <typename Number>
bool parse_number(const std::string& text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<HookState> read_file(const fs::path& file) {
  std::ifstream in(file);
  HookState state;
  bool ended = false;
  std::string line;
  // Lines without '=' are skipped and unknown keys ignored, and a later hook, window or exit line
  // overrides an earlier one. A known key with a bad number rejects the whole file.
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    bool ok = true;
    if (key == "hook") ok = parse_number(value, state.hook);
    if (key == "window") ok = parse_number(value, state.window);
    if (key == "exit") ok = parse_number(value, state.exit_value);
    if (key == "end") ended = true;
    if (!ok) return std::nullopt;
  }
  // The file is named after its hook: one that tells of another hook is no state of either.
  if (!ended || state.hook == 0 || file.filename() != std::to_string(state.hook) + ".state") return std::nullopt;
  return state;
}

}  // namespace

bool write_state(const HookState& state) {
  const auto folder = state_folder();
  if (!folder) return false;
  const fs::path file = *folder / (std::to_string(state.hook) + ".state");
  // The new text goes first to a .state.new file; its extension is not .state, so state_for_window
  // skips it while it is being written.
  const fs::path temporary = *folder / (std::to_string(state.hook) + ".state.new");
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "hook=" << state.hook << "\nwindow=" << state.window << "\nexit=" << state.exit_value << "\nend=1\n";
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  // Whole or not at all: the other process never reads half a state.
  std::error_code error;
  fs::rename(temporary, file, error);
  // A failed rename leaves no temporary file behind.
  if (error) fs::remove(temporary, error);
  return !error;
}

std::optional<HookState> read_state(std::uint64_t hook) {
  const auto folder = state_folder();
  if (!folder || hook == 0) return std::nullopt;
  return read_file(*folder / (std::to_string(hook) + ".state"));
}

std::optional<HookState> state_for_window(std::uint64_t window) {
  const auto folder = state_folder();
  if (!folder || window == 0) return std::nullopt;
  std::error_code error;
  // The first matching file in directory order wins; a folder that cannot be listed yields an
  // empty loop and no state.
  for (const auto& entry : fs::directory_iterator(*folder, error)) {
    if (entry.path().extension() != ".state") continue;
    auto state = read_file(entry.path());
    if (state && state->window == window) return state;
  }
  return std::nullopt;
}

void remove_state(std::uint64_t hook) {
  const auto folder = state_folder();
  if (!folder) return;
  std::error_code ignored;
  // Removing a state that does not exist is not an error.
  fs::remove(*folder / (std::to_string(hook) + ".state"), ignored);
}

}  // namespace cvnhook
