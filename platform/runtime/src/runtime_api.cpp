// runtime/runtime.h: the runtime driven from C++ without the screen loop.
#include "runtime/runtime.h"

#include "application.h"
#include "display.h"
#include "key_source.h"
#include "message_catalog.h"
#include "runtime_state.h"
#include "screen_loop.h"
#include "screens.h"
#include "trace.h"

namespace runtime {

using namespace detail;

// Returns a copy of the trace log's lines, oldest first, as the log keeps them.
std::vector<std::string> trace() { return trace_log().lines(); }

void clear_trace() { trace_log().clear(); }

// On failure, load_application's reason is handed back only when the caller passes an error
// pointer; a null pointer just gets false.
bool open_application(const std::string& folder, std::string* error) {
  std::string reason;
  if (load_application(folder, &reason)) return true;
  if (error) *error = reason;
  return false;
}

void close_application() { unload_application(); }

bool open_screen(const std::string& name) { return open_base_screen(name); }

bool focus_widget(const std::string& name) { return focus_widget_named(name); }

std::string current_screen() {
  const OpenWindow* window = state().windows.current();
  // An empty name means no window is open.
  return window ? window->screen->name : "";
}

std::string current_widget() { return current_widget_name(); }

std::string field_text(const std::string& name, int occurrence) { return state().variables.get(name, occurrence); }

// The name is marked global before occurrence 1 is set, so a screen field of that name keeps the
// value when its screen opens. screen_changed makes an interactive loop redraw.
void set_variable(const std::string& name, const std::string& value) {
  state().variables.mark_global(name);
  state().variables.set(name, 1, value);
  screen_changed();
}

// A script that fails to parse shows an error and returns -1 without running the loop.
// exit_requested is reset first so an exit left over from an earlier run does not end this one at
// once. LoopStyle{} neither draws nor redraws.
int run_keys(const std::string& key_script_text) {
  std::string error;
  auto steps = parse_key_script(key_script_text, &error);
  if (!steps) {
    show_error(message_with(kMsgKeyScriptError, error));
    return -1;
  }
  RuntimeState& s = state();
  s.exit_requested = false;
  ScriptKeySource source(std::move(*steps), s.options.minute_ms);
  return run_screen_loop(source, LoopStyle{});
}

// Windows are listed in z_order sequence, and handles that no longer find a window are skipped.
std::vector<WindowInfo> window_list() {
  std::vector<WindowInfo> list;
  RuntimeState& s = state();
  for (int handle : s.windows.z_order()) {
    const OpenWindow* window = s.windows.find(handle);
    if (!window) continue;
    list.push_back(WindowInfo{window->handle, window->screen->name, window->x, window->y, window->width,
                              window->height, window->visible});
  }
  return list;
}

}  // namespace runtime
