/*
 * Opens an application folder and loads the files that start-up reads from it into the shared
 * RuntimeState. load_application first clears the previous application and parses every procedure
 * file in name order. It then loads the optional message and variable files, and commits the
 * folder, program and variables to state only once all of them succeed. open_system_library,
 * open_report_library and load_menu_script each read one more file from the folder and store the
 * parsed result in state().app, showing the reason and returning a negative code on failure.
 * init_jdb_engine turns the stored library's jdb-database setting into a folder on disk.
 */
#include "application.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "display.h"
#include "file_text.h"
#include "jpl_parser.h"
#include "message_catalog.h"
#include "runtime_state.h"
#include "screens.h"
#include "trace.h"

namespace runtime::detail {
namespace {

bool ends_with(const std::string& text, const std::string& suffix) {
  // The name must be strictly longer than the suffix, so a file named just ".jpl" is not taken as
  // a procedure file.
  return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Procedure files in name order, so that start-up is the same on every file system.
bool list_procedure_files(const std::string& folder, std::vector<std::string>* names, std::string* error) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (error) *error = folder + ": not a readable folder";
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Entries starting with '.' are skipped, which includes "." and "..".
    if (name[0] != '.' && ends_with(name, kProcedureSuffix)) names->push_back(name);
  }
  ::closedir(dir);
  std::sort(names->begin(), names->end());
  return true;
}

}  // namespace

bool load_application(const std::string& folder_text, std::string* error) {
  // Unloading comes first, so a failed load leaves no application open rather than the previous
  // one.
  unload_application();
  const std::string folder = folder_text.empty() ? "." : folder_text;
  std::vector<std::string> files;
  if (!list_procedure_files(folder, &files, error)) return false;

  jpl::Program program;
  for (const auto& file : files) {
    std::string source;
    // Any unreadable or malformed procedure file aborts the whole load; program is local, so
    // nothing partial reaches state.
    if (!read_file_text(join_path(folder, file), &source, error)) return false;
    if (!jpl::parse_procedures(file, source, &program, error)) return false;
  }

  RuntimeState& s = state();
  std::string text;
  const std::string messages_path = join_path(folder, kMessageFile);
  const FileStatus messages = read_file(messages_path, &text, error);
  // A missing messages file is allowed; only an unreadable one fails the load.
  if (messages == FileStatus::Unreadable) return false;
  if (messages == FileStatus::Ok && !s.messages.load_application_file(messages_path, error)) return false;

  std::vector<InitialVariable> variables;
  const FileStatus variables_status = read_file(join_path(folder, kVariablesFile), &text, error);
  if (variables_status == FileStatus::Unreadable) {
    // The application's messages may already be loaded at this point, so each later failure
    // forgets them to leave state unloaded.
    s.messages.forget_application();
    return false;
  }
  if (variables_status == FileStatus::Ok) {
    std::string reason;
    auto parsed = parse_variables(text, &reason);
    if (!parsed) {
      if (error) *error = std::string(kVariablesFile) + " " + reason;
      s.messages.forget_application();
      return false;
    }
    variables = std::move(*parsed);
  }

  // State is committed only after every file has succeeded; the variables file's values are then
  // applied to the variable store that unload cleared.
  s.app.open = true;
  s.app.folder = folder;
  s.app.program = std::move(program);
  s.app.initial_variables = std::move(variables);
  s.exit_requested = false;
  s.exit_code = 0;
  apply_initial_variables();
  return true;
}

void unload_application() {
  RuntimeState& s = state();
  s.windows.clear();
  s.variables.clear();
  s.bundles.clear();
  s.installs.clear();
  s.messages.forget_application();
  s.app = Application{};
  s.exit_requested = false;
  s.exit_code = 0;
  screen_changed();
}

void apply_initial_variables() {
  RuntimeState& s = state();
  for (const auto& variable : s.app.initial_variables) {
    s.variables.mark_global(variable.name);
    s.variables.set(variable.name, variable.occurrence, variable.value);
  }
}

int open_system_library(const std::string& name) {
  RuntimeState& s = state();
  // With no application open, the folder comes from the options and falls back to the current
  // folder.
  const std::string folder = s.app.open ? s.app.folder : (s.options.app_folder.empty() ? "." : s.options.app_folder);
  // The name is checked before any read so that it cannot point outside the folder.
  if (!is_plain_file_name(name)) {
    show_error(message_with(kMsgCannotOpenLibrary, "(" + name + ")"));
    return -2;
  }
  std::string text, error;
  const FileStatus status = read_file(join_path(folder, name), &text, &error);
  if (status == FileStatus::Missing) return -3;
  if (status == FileStatus::Unreadable) {
    show_error(error);
    return -2;
  }
  // The library is parsed before any application is loaded, so a malformed library leaves the
  // current application as it was.
  auto library = parse_system_library(text, &error);
  if (!library) {
    show_error(name + " " + error);
    return -4;
  }
  // The application is loaded only when none is open or a different folder is meant.
  // load_application resets state().app, so the library has to be stored after this point.
  if (!s.app.open || s.app.folder != folder) {
    if (!load_application(folder, &error)) {
      show_error(error);
      return -5;
    }
  }
  s.app.system_library = std::move(*library);
  trace("library", name);
  return 0;
}

int open_report_library() {
  RuntimeState& s = state();
  std::string text, error;
  // Unlike the system library and the menu script, a missing report library is shown as an error.
  const FileStatus status = read_file(join_path(s.app.folder.empty() ? "." : s.app.folder, kReportLibrary), &text, &error);
  if (status == FileStatus::Missing) {
    show_error(message_with(kMsgReportLibraryNotFound, std::string("(") + kReportLibrary + ")"));
    return -3;
  }
  if (status == FileStatus::Unreadable) {
    show_error(message_with(kMsgReportLibraryMalformed, error));
    return -2;
  }
  auto library = parse_report_library(text, &error);
  if (!library) {
    show_error(message_with(kMsgReportLibraryMalformed, std::string(kReportLibrary) + " " + error));
    return -4;
  }
  s.app.report_library = std::move(*library);
  trace("library", kReportLibrary);
  return 0;
}

int load_menu_script(const std::string& name) {
  RuntimeState& s = state();
  // An unsafe name gets the same silent -3 as a missing script.
  if (!is_plain_file_name(name)) return -3;
  std::string text, error;
  const FileStatus status = read_file(join_path(s.app.folder.empty() ? "." : s.app.folder, name), &text, &error);
  if (status == FileStatus::Missing) return -3;
  if (status == FileStatus::Unreadable) {
    show_error(message_with(kMsgMenuScriptMalformed, error));
    return -2;
  }
  auto menu = parse_menu_script(text, &error);
  if (!menu) {
    show_error(message_with(kMsgMenuScriptMalformed, name + " " + error));
    return -4;
  }
  s.app.menu = std::move(*menu);
  return 0;
}

int init_jdb_engine() {
  RuntimeState& s = state();
  if (!s.app.system_library || s.app.system_library->jdb_database.empty()) return 0;
  std::filesystem::path path = s.app.system_library->jdb_database;
  // A relative setting is resolved against the application folder, not the working directory.
  if (path.is_relative()) path = std::filesystem::path(s.app.folder.empty() ? "." : s.app.folder) / path;
  std::error_code failure;
  std::filesystem::create_directories(path, failure);
  // The is_directory check refuses a path that is not a folder even when create_directories set no
  // error code.
  if (failure || !std::filesystem::is_directory(path, failure)) {
    const std::string reason = failure ? failure.message() : "not a folder";
    show_detail("jdb", "cannot create " + path.string() + ": " + reason);
    // The caller receives a message number to report; show_detail above has already given the
    // underlying reason.
    return kMsgJdbFolder;
  }
  trace("jdb", "database folder " + path.string());
  return 0;
}

}  // namespace runtime::detail
