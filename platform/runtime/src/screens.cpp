/*
 * Opens and closes screen windows, runs their entry and exit processing and keeps the redraw
 * generation counter. An open reads and parses NAME.scr through load_screen, resets non-global
 * fields, pushes a window and then runs entry processing. A close runs exit processing before
 * removing the window. Screen functions may open or close windows themselves, so the closers check
 * the current window again afterwards.
 */
#include "screens.h"

#include "display.h"
#include "file_text.h"
#include "message_catalog.h"
#include "procedures.h"
#include "runtime_state.h"
#include "trace.h"

namespace runtime::detail {
namespace {

// Behind screen_generation; it is only ever incremented.
unsigned long generation = 0;

// Screen entry and exit: the default screen hook, then the screen's own function; at exit the
// other way round, so the hook sees the screen first and last.
void run_screen_function(const OpenWindow& window, int flags) {
  RuntimeState& s = state();
  // The hook or the procedure may close the window: hold on to the screen meanwhile.
  const std::shared_ptr<const ScreenDefinition> held = window.screen;
  const ScreenDefinition& screen = *held;
  auto run_hook = [&] {
    if (sm_function hook = s.installs.hook(SM_INSTALL_DEFAULT_SCREEN)) {
      std::string name = screen.name;
      reinterpret_cast<int (*)(char*, int)>(hook)(name.data(), flags);
    }
  };
  auto run_own = [&] {
    const std::string& function = flags & kScreenEntry ? screen.entry : screen.exit;
    if (function.empty()) return;
    // A procedure of that name wins over an installed screen function. It is offered the screen
    // name and the flags, and call_by_name drops whichever of these it does not declare.
    if (procedure_exists(function)) {
      call_by_name(function, {jpl::Value(screen.name), jpl::Value::integer(flags)});
    } else if (const NamedFunction* installed = s.installs.named(SM_INSTALL_SCREEN, function)) {
      // The installed function gets a writable copy of the name rather than the definition's own
      // string.
      std::string name = screen.name;
      reinterpret_cast<int (*)(char*, int)>(installed->function)(name.data(), flags);
    } else {
      show_error(message_with(kMsgProcedureNotFound, function));
    }
  };
  if (flags & kScreenEntry) {
    run_hook();
    run_own();
  } else {
    run_own();
    run_hook();
  }
}

// A screen's fields start empty each time it opens, except those that are application variables.
void declare_widgets(const ScreenDefinition& screen) {
  VariableStore& variables = state().variables;
  for (const auto& widget : screen.widgets) {
    // A global field is only declared and keeps its value; any other field loses all its
    // occurrences.
    if (variables.is_global(widget.name))
      variables.declare(widget.name);
    else
      variables.clear_occurrences(widget.name);
  }
}

bool open_as(const std::string& name, WindowKind kind) {
  auto screen = load_screen(name);
  if (!screen) return false;
  RuntimeState& s = state();
  declare_widgets(*screen);
  OpenWindow& window = s.windows.open(screen, kind);
  // The window is pushed and traced before entry processing runs.
  trace(kind == WindowKind::Base ? "screen" : "window", name);
  screen_changed();
  run_screen_function(window, kScreenEntry);
  return true;
}

}  // namespace

unsigned long screen_generation() { return generation; }
void screen_changed() { ++generation; }

std::shared_ptr<const ScreenDefinition> load_screen(const std::string& name) {
  RuntimeState& s = state();
  // A name rejected by is_plain_file_name is reported as not found before any file is read.
  if (!is_plain_file_name(name)) {
    show_error(message_with(kMsgScreenNotFound, name));
    return nullptr;
  }
  std::string text, error;
  const FileStatus status = read_file(join_path(s.app.folder, name + ".scr"), &text, &error);
  if (status == FileStatus::Missing) {
    show_error(message_with(kMsgScreenNotFound, name));
    return nullptr;
  }
  if (status != FileStatus::Ok) {
    show_error(message_with(kMsgScreenMalformed, error));
    return nullptr;
  }
  auto screen = parse_screen(name, text, &error);
  if (!screen) {
    show_error(message_with(kMsgScreenMalformed, name + ".scr " + error));
    return nullptr;
  }
  return std::make_shared<const ScreenDefinition>(std::move(*screen));
}

bool open_base_screen(const std::string& name) {
  // Read the screen first so that a missing screen leaves the open ones as they are.
  if (!load_screen(name)) return false;
  close_all_windows();
  return open_as(name, WindowKind::Base);
}

bool open_window_by_text(const std::string& text) {
  WindowKind kind = WindowKind::Base;
  std::string name = text;
  // "&&" is tested before "&" because it also begins with "&".
  if (name.rfind("&&", 0) == 0) {
    kind = WindowKind::Sibling;
    name = name.substr(2);
  } else if (name.rfind("&", 0) == 0) {
    kind = WindowKind::Stacked;
    name = name.substr(1);
  }
  if (kind == WindowKind::Base) return open_base_screen(name);
  RuntimeState& s = state();
  // A screen already open as a sibling or stacked window is raised and made visible without
  // running entry again. A screen open only as the base gets a new window.
  if (OpenWindow* open = s.windows.find_screen(name); open && open->kind != WindowKind::Base) {
    s.windows.raise(open->handle);
    open->visible = true;
    trace("window", name);
    screen_changed();
    return true;
  }
  return open_as(name, kind);
}

void close_current_window() {
  RuntimeState& s = state();
  OpenWindow* window = s.windows.current();
  if (!window) return;
  // Whether this is the last window is captured before exit processing can change the count.
  const bool base = s.windows.count() == 1;
  const int handle = window->handle;
  trace("close", window->screen->name);
  run_screen_function(*window, kScreenExit);
  // The exit function may have closed windows itself.
  if (s.windows.current() && s.windows.current()->handle == handle) s.windows.close_top();
  screen_changed();
  // Closing the last window requests an exit with code 0.
  if (base && s.windows.count() == 0) request_exit(0);
}

void close_all_windows() {
  RuntimeState& s = state();
  // Exit functions that keep opening windows must not hold the runtime here for ever.
  for (int guard = 0; guard < 1000; ++guard) {
    OpenWindow* window = s.windows.current();
    if (!window) break;
    const int handle = window->handle;
    trace("close", window->screen->name);
    run_screen_function(*window, kScreenExit);
    if (s.windows.current() && s.windows.current()->handle == handle) s.windows.close_top();
  }
  screen_changed();
}

std::string current_widget_name() {
  const OpenWindow* window = state().windows.current();
  if (!window || window->screen->widgets.empty()) return "";
  return window->screen->widgets[window->current_widget].name;
}

bool focus_widget_named(const std::string& name) {
  OpenWindow* window = state().windows.current();
  if (!window) return false;
  const auto& widgets = window->screen->widgets;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (widgets[i].name == name) {
      window->current_widget = i;
      screen_changed();
      return true;
    }
  }
  return false;
}

}  // namespace runtime::detail
