// corvmain's own module: start-up around the runtime, the installed functions that the
// application's procedures call by name, the key-change hook and the idle timers.
#pragma once

#include <cstdint>

#include "runtime/sm.h"

namespace corvmain {

// Start-up (startup.cpp).
int WinMain(int argc, char** argv);
int app_main(int argc, char** argv);
void platform_setup(int* argc, char*** argv);
int app_initialize();
int open_system_library();
void report_library_error(const char* library, int code);
void install_functions();
int send_login_bundle(int argc, char** argv);
void app_shutdown();
const char* choose_start_screen(int argc, char** argv);

// The install tables (installed_table.cpp): the prototyped list and the one-record placeholder
// lists, each followed by its count.
extern install_entry prototyped_functions[];
extern std::int32_t prototyped_function_count;
extern install_entry screen_functions[];
extern std::int32_t screen_function_count;
extern install_entry group_functions[];
extern std::int32_t group_function_count;
extern install_entry field_functions[];
extern std::int32_t field_function_count;
extern install_entry tabcard_functions[];
extern std::int32_t tabcard_function_count;
extern install_entry grid_functions[];
extern std::int32_t grid_function_count;
extern install_entry control_functions[];
extern std::int32_t control_function_count;

}  // namespace corvmain

// The installed functions keep C linkage and the names the application calls them by.
extern "C" {
// Placeholders.
int sdummy(char* screen, int flags);
int gdummy(char* group, int flags);
int fdummy(int field, char* data, int occurrence, int flags);
int cddummy(char* card, int flags);
int grdummy(char* grid, int flags);
int cdummy(char* text);
int pdummy(int value);
int default_screen_hook(char* screen, int flags);

// Prototyped functions.
int mkdirs(char* path);
int tzo_rmdir(char* path);
int splitTif(char* input, char* prefix);
char* findExecutable(char* document);
char* getEnvVar(char* name);
char* getIniVar(char* section, char* key);
int setIniVar(char* section, char* key, char* value);
void listDirectory(char* directory, char* field);
void cleanTempDirectory(char* directory, char* prefix, int limit);
void tzo_sleep(int milliseconds);
int getODBCDataSourceNames(char* driver_prefix, char* field);
int get_current_key(void);
int tzo_CreateProcess(char* command_line, char* mode);
char* int_to_ascii(int code);
char* tzo_WinHelp(char* context);
int modulus(int dividend, int divisor);
int showWindow(int window, int command);
int setWindowPos(int window, int width, int height);
double getScreenHeight(int window);
double getScreenWidth(int window);
int setYear(int year);

// Key-change hook and idle timers (key_hook.cpp, idle_timers.cpp).
int key_change_hook(int key);
int screen_lock_timer(int reason);
int message_check_timer(int reason);
}
