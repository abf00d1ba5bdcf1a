#include "edit_picture.h"

#include <chrono>

#include "desktop/hooks.h"
#include "desktop/library.h"
#include "desktop/session.h"
#include "desktop/windows.h"
#include "host_events.h"
#include "os/child_process.h"
#include "os/command_line.h"
#include "paint_paths.h"

namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kSaveToCorvane = 2805;
constexpr const char* kSaveToCorvaneText = "Save to Corvane";
constexpr int kSaveToCorvanePosition = 3;
constexpr milliseconds kPollPause{100};
constexpr milliseconds kEndPause{50};

using SetParamsProc = std::int32_t (*)(std::uint64_t hook, std::uint64_t window);
using GetExitValueProc = std::int32_t (*)();

// The hook library with the three exports the editing calls; a library lacking one is not used.
struct HookLibrary {
  desktop::Library library;
  SetParamsProc set_params = nullptr;
  GetExitValueProc get_exit_value = nullptr;
};

std::optional<HookLibrary> LoadHookLibrary(const std::filesystem::path& path) {
  auto library = desktop::Library::load(path);
  if (!library) return std::nullopt;
  auto* set_params = reinterpret_cast<SetParamsProc>(library->find_export("SetParams"));
  auto* get_exit_value = reinterpret_cast<GetExitValueProc>(library->find_export("GetExitValue"));
  if (!library->find_export("HookMSPaint") || !set_params || !get_exit_value) return std::nullopt;
  return HookLibrary{std::move(*library), set_params, get_exit_value};
}

// Installs the hook and adds the command once the editor shows its window and menu; nothing
// when the editor ends before that.
void HookEditor(os::ChildProcess& paint, HookLibrary& hook) {
  std::optional<desktop::WindowHandle> window;
  while (!(window = FindPaintWindow(paint.pid()))) {
    if (paint.has_ended()) return;
    PauseProcessingHostEvents(kPollPause);
  }
  std::optional<desktop::MenuRef> menu;
  while (!(menu = desktop::window_menu(*window))) {
    if (paint.has_ended()) return;
    PauseProcessingHostEvents(kPollPause);
  }
  // The hook is ready before the item shows, so that no early pick of it goes unserved.
  const desktop::HookHandle handle = desktop::install_hook(desktop::kMessageFilterHook, hook.library, "HookMSPaint");
  hook.set_params(handle, *window);
  if (const auto first = desktop::sub_menu(*menu, 0)) {
    desktop::insert_menu_item(*first, kSaveToCorvanePosition,
                              desktop::MenuItem{kSaveToCorvane, kSaveToCorvaneText, true, false});
  }
}

thread_local bool editing = false;

}  // namespace

std::optional<desktop::WindowHandle> FindPaintWindow(pid_t pid) {
  for (const desktop::WindowHandle window : desktop::top_level_windows()) {
    if (desktop::window_parent(window) != 0) continue;
    if (desktop::window_process_id(window) != pid) continue;
    const auto title = desktop::window_text(window, 999);
    if (title && title->find("Paint") != std::string::npos) return window;
  }
  return std::nullopt;
}

std::int32_t EditPicture(const std::string& pic_path, const std::filesystem::path& help_file_path) {
  if (editing) return 0;
  editing = true;
  struct Done {
    ~Done() { editing = false; }
  } done;

  std::int32_t result = 0;
  os::ChildProcess paint = os::ChildProcess::start(os::split_command_line(PaintCommandLine(pic_path)));
  if (!paint.started()) return 0;
  auto hook = LoadHookLibrary(HookLibraryPath(help_file_path));
  if (hook) {
    try {
      HookEditor(paint, *hook);
    } catch (const desktop::Error&) {
      // No usable session desktop: the editor runs without the command, and is still waited for.
    }
  }
  while (!paint.has_ended()) PauseProcessingHostEvents(kEndPause);
  if (hook) result = hook->get_exit_value();
  return result;  // the library is unloaded here, after GetExitValue
}
