// runtime/windows.h: the module's window calls on the runtime's windows.
#include "runtime/windows.h"

#include <string>

#include "runtime_state.h"
#include "screens.h"
#include "trace.h"

namespace runtime::windows {

using namespace runtime::detail;

// Returns the visibility before the call, not success, so an unknown handle and a window that was
// already hidden both give false. Any command other than Hide makes the window visible.
bool show(int handle, int command) {
  OpenWindow* window = state().windows.find(handle);
  if (!window) return false;
  const bool was_visible = window->visible;
  window->visible = command != Hide;
  trace("show", window->screen->name + " " + (window->visible ? "visible" : "hidden"));
  screen_changed();
  return was_visible;
}

bool set_position(int handle, int x, int y, int width, int height, unsigned flags) {
  RuntimeState& s = state();
  OpenWindow* window = s.windows.find(handle);
  if (!window) return false;
  // NoMove keeps x and y, and NoSize keeps the size; negative sizes are clamped to 0.
  if (!(flags & NoMove)) {
    window->x = x;
    window->y = y;
  }
  if (!(flags & NoSize)) {
    window->width = width < 0 ? 0 : width;
    window->height = height < 0 ? 0 : height;
  }
  if (flags & ShowWindowFlag) window->visible = true;
  // When both show and hide flags are given, hide is applied last and wins.
  if (flags & HideWindowFlag) window->visible = false;
  const std::string name = window->screen->name;
  trace("position", name + " " + std::to_string(window->x) + "," + std::to_string(window->y) + " " +
                        std::to_string(window->width) + "x" + std::to_string(window->height));
  // Raising only reorders the windows; the one getting keys stays the same.
  if (!(flags & NoZOrder)) s.windows.raise_in_z_order(handle);
  screen_changed();
  return true;
}

bool client_size(int handle, int& width, int& height) {
  const OpenWindow* window = state().windows.find(handle);
  // An unknown handle also zeroes both outputs, so callers never read stale sizes.
  if (!window) {
    width = height = 0;
    return false;
  }
  width = window->width;
  height = window->height;
  return true;
}

int focus() {
  const OpenWindow* window = state().windows.current();
  // Handles start at 1, so 0 cannot be mistaken for a window.
  return window ? window->handle : 0;
}

}  // namespace runtime::windows
