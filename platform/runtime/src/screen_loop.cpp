/*
 * Runs the key loop for the current screen and decides what each key does. run_screen_loop draws
 * when its style asks, then passes each key from KeyWait to dispatch_key until input ends, an exit
 * is requested, or dispatch_key returns false. dispatch_key tries the screen's key bindings first,
 * then the system menu, then EXIT, then focus movement, and finally edits occurrence 1 of the
 * current widget. Visible changes call screen_changed so an interactive loop redraws.
 */
#include "screen_loop.h"

#include "display.h"
#include "key_wait.h"
#include "procedures.h"
#include "runtime_state.h"
#include "screen_render.h"
#include "screens.h"

namespace runtime::detail {
namespace {

// Drops the last character of a field without splitting a UTF-8 sequence.
void drop_last_character(std::string& text) {
  // Pops bytes until it has removed one that is not a UTF-8 continuation byte (10xxxxxx); e.g. a
  // text ending in C3 A9 loses A9, then C3, and stops.
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

void move_focus(OpenWindow& window, int step) {
  const std::size_t count = window.screen->widgets.size();
  if (count == 0) return;
  // Adding count keeps the sum non-negative for a step of -1, so going back from widget 0 of 3
  // gives (0 - 1 + 3) % 3 = 2.
  const long long next = static_cast<long long>(window.current_widget) + step + static_cast<long long>(count);
  window.current_widget = static_cast<std::size_t>(next % static_cast<long long>(count));
  screen_changed();
}

}  // namespace

bool dispatch_key(int key) {
  RuntimeState& s = state();
  OpenWindow* window = s.windows.current();
  if (window) {
    if (const KeyBinding* binding = window->screen->binding(key)) {
      // The key counts as handled whatever the call returns.
      run_call_text(binding->call);
      return true;
    }
  }
  for (const auto& item : s.app.menu) {
    if (item.key == key) {
      run_call_text(item.call);
      return true;
    }
  }
  // EXIT closes a window only when more than one is open; on the last window it ends the loop by
  // returning false.
  if (key == SM_KEY_EXIT) {
    if (s.windows.count() > 1) {
      close_current_window();
      return true;
    }
    return false;
  }
  // With no window open, every remaining key is swallowed.
  if (!window) return true;
  switch (key) {
    case SM_KEY_TAB:
    case SM_KEY_DARR:
    case SM_KEY_XMIT:
      move_focus(*window, 1);
      return true;
    case SM_KEY_UARR:
      move_focus(*window, -1);
      return true;
    default:
      break;
  }
  if (window->screen->widgets.empty()) return true;
  const std::string& field = window->screen->widgets[window->current_widget].name;
  if (key == SM_KEY_BKSP) {
    std::string text = s.variables.get(field, 1);
    drop_last_character(text);
    s.variables.set(field, 1, text);
    screen_changed();
  } else if ((key >= 32 && key < 127) || (key >= 128 && key < 256)) {
    s.variables.set(field, 1, s.variables.get(field, 1) + static_cast<char>(key));
    screen_changed();
  }
  return true;
}

int run_screen_loop(KeySource& source, LoopStyle style) {
  RuntimeState& s = state();
  KeyWait wait(source);
  int drawn_handle = -1;
  unsigned long drawn_generation = 0;
  bool drawn = false;
  while (!s.exit_requested) {
    const OpenWindow* window = s.windows.current();
    const int handle = window ? window->handle : 0;
    // Draws only when drawing is on and a window exists: on the first pass, after the current
    // window changes, or in interactive mode when the generation has moved. Interactive output
    // first clears the terminal with escape codes and then appends the recent lines.
    if (style.draw && window &&
        (!drawn || handle != drawn_handle || (style.interactive && drawn_generation != screen_generation()))) {
      write_terminal((style.interactive ? "\x1b[H\x1b[2J" : "") + render_current_screen() + (style.interactive ? recent_lines() : ""));
      drawn = true;
      drawn_handle = handle;
      drawn_generation = screen_generation();
    }
    auto key = wait.next_key();
    if (!key) break;
    // A key of 0 is skipped without dispatching and the loop goes on.
    if (*key == 0) continue;
    if (!dispatch_key(*key)) break;
  }
  return wait.keys_read();
}

}  // namespace runtime::detail
