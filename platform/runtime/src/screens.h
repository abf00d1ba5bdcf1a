// Opening and closing screens and windows, with their entry and exit processing.
#pragma once

#include <memory>
#include <string>

#include "runtime/sm.h"
#include "screen_file.h"

namespace runtime::detail {

// Context flags passed to screen functions and the default screen hook.
enum ScreenFlags { kScreenEntry = SM_SCREEN_ENTRY, kScreenExit = SM_SCREEN_EXIT };

// Reads NAME.scr from the application folder; null after showing the error.
std::shared_ptr<const ScreenDefinition> load_screen(const std::string& name);

// Closes every window and opens the screen as the base screen; false when it cannot be read.
bool open_base_screen(const std::string& name);
// "&&name" a sibling window, "&name" a stacked window, "name" the base screen. A screen that is
// already open as a window comes back to the top instead of opening twice.
bool open_window_by_text(const std::string& text);
// Closes the current window; closing the base screen ends the application.
void close_current_window();
void close_all_windows();

std::string current_widget_name();
bool focus_widget_named(const std::string& name);

// Bumped whenever what the screen shows may have changed.
unsigned long screen_generation();
void screen_changed();

}  // namespace runtime::detail
