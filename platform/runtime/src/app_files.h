// The application folder's small text files other than screens and procedures:
//   prorun4.lib  the system library: "library prorun4", then settings
//   prorw4.lib   the report library: "library prorw4", then "report NAME title" lines
//   smsysmen     the system menu: KEY "label" call   (keys every screen offers)
//   variables.txt  initial application variables: name = value, or name[3] = value
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace runtime::detail {

struct SystemLibrary {
  std::string init_procedure;  // "init NAME": run by sm_load_init_jpl
  std::string jdb_database;    // "jdb-database PATH": folder of the jdb engine
};

struct ReportLibrary {
  std::vector<std::pair<std::string, std::string>> reports;  // name, title
};

struct MenuItem {
  int key = 0;
  std::string label;
  std::string call;
};

struct InitialVariable {
  std::string name;
  int occurrence = 1;
  std::string value;
};

// Each returns nullopt with "line N: reason" in *error when the text is malformed.
std::optional<SystemLibrary> parse_system_library(const std::string& text, std::string* error);
std::optional<ReportLibrary> parse_report_library(const std::string& text, std::string* error);
std::optional<std::vector<MenuItem>> parse_menu_script(const std::string& text, std::string* error);
std::optional<std::vector<InitialVariable>> parse_variables(const std::string& text, std::string* error);

}  // namespace runtime::detail
