// Driving the runtime from C++ without the screen loop: programs and tests open an application
// folder, open screens, type keys through the key-wait loop and read what the runtime showed.
#pragma once

#include <string>
#include <vector>

namespace runtime {

// The runtime's own command-line options (sm_pi_setup fills them from --rt-* arguments).
struct Options {
  std::string app_folder;    // --rt-app=DIR; default env CORVANE_APP, else the current directory
  std::string key_script;    // --rt-keys=FILE: keys come from this script, time is virtual
  std::string log_file;      // --rt-log=FILE: every trace line is appended here as well
  std::string start_screen;  // --rt-start=SCREEN: the SO_STARTSCREEN option ("" = unset)
  int minute_ms = 60000;     // --rt-minute-ms=N: length of an idle minute
};
Options& options();

// Every visible action as "kind: text" ("message: T", "error: T", "screen: NAME", "key: N" ...).
std::vector<std::string> trace();
void clear_trace();

// Opens an application folder: its procedures (*.jpl), its message file and its variables file.
// The system library is not required here (sm_l_open_syslib reads it). False with a reason in
// *error when a file is malformed; the runtime then holds no application.
bool open_application(const std::string& folder, std::string* error = nullptr);
// Forgets screens, windows, variables, bundles, installs and procedures.
void close_application();

// Opens the screen as the base screen (closing every window); entry procedures and the default
// screen hook run. False (with an error message) when there is no such screen.
bool open_screen(const std::string& name);
// Makes the widget current on the current screen; false when the screen has no such widget.
bool focus_widget(const std::string& name);
// The name of the current screen ("" when none) and of its current widget.
std::string current_screen();
std::string current_widget();

// Text of an occurrence (from 1) of a field or application variable; "" when there is none.
std::string field_text(const std::string& name, int occurrence);
void set_variable(const std::string& name, const std::string& value);

// Runs the key-wait loop on a key script (the --rt-keys format) until its keys end, the
// application exits or EXIT is pressed on the base screen. Time is virtual: "idle N" passes N
// minutes at once. Returns the number of keys read, or -1 when the script is malformed.
int run_keys(const std::string& key_script_text);

// The open windows, bottom of the Z order first.
struct WindowInfo {
  int handle = 0;
  std::string screen;
  int x = 0, y = 0, width = 0, height = 0;  // client area in pixels
  bool visible = true;
};
std::vector<WindowInfo> window_list();

}  // namespace runtime
