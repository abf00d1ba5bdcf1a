// The application folder: opening it (procedures, messages, variables) and the libraries and
// scripts that start-up reads from it.
#pragma once

#include <string>

namespace runtime::detail {

// File names inside the application folder.
constexpr const char* kMessageFile = "messages.txt";
constexpr const char* kVariablesFile = "variables.txt";
constexpr const char* kProcedureSuffix = ".jpl";
constexpr const char* kReportLibrary = "prorw4.lib";

bool load_application(const std::string& folder, std::string* error);
void unload_application();

// sm_l_open_syslib: 0; -3 when the file is missing; -2 unreadable; -4 malformed; -5 when the
// application's procedures or messages are malformed. Each failure also shows the reason.
int open_system_library(const std::string& name);
// sm_rw_init: 0, or negative after showing the runtime's message.
int open_report_library();
// sm_mnscript_load: 0; -3 missing (silently: the menu is optional); -4 malformed (shown).
int load_menu_script(const std::string& name);
// sm_ldb_init: the variables file's values, set again.
void apply_initial_variables();
// The jdb engine: creates the database folder the system library names. 0 or a message number.
int init_jdb_engine();

}  // namespace runtime::detail
