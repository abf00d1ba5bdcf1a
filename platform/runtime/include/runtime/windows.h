// The runtime's windows as the application module sees them: every screen the runtime opens
// is a window with an integer handle, a client size, a visibility and a place in the Z order.
#pragma once

namespace runtime::windows {

// Show commands, as the module passes them on.
enum ShowCommand { Hide = 0, ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3, ShowNoActivate = 4, Show = 5, Minimize = 6, Restore = 9 };

// Placement flags.
enum : unsigned { NoSize = 0x1, NoMove = 0x2, NoZOrder = 0x4, ShowWindowFlag = 0x40, HideWindowFlag = 0x80 };

// True when the window was visible before; false for an unknown handle too.
bool show(int handle, int command);
// Moves and sizes the window and puts it at the top of the Z order; false for an unknown handle.
bool set_position(int handle, int x, int y, int width, int height, unsigned flags);
// Client area size; false (and 0 x 0) for an unknown handle.
bool client_size(int handle, int& width, int& height);
// The window that has the keyboard focus (the current screen's window), 0 when none.
int focus();

}  // namespace runtime::windows
