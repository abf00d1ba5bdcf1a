// Everything the runtime holds for the one application it runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app_files.h"
#include "bundles.h"
#include "install_registry.h"
#include "jpl_ast.h"
#include "message_catalog.h"
#include "runtime/runtime.h"
#include "variable_store.h"
#include "window_manager.h"

namespace runtime::detail {

// The loaded application: its folder, procedure program, initial variables, optional libraries and
// system menu.
struct Application {
  bool open = false;
  std::string folder;
  jpl::Program program;
  std::vector<InitialVariable> initial_variables;
  std::optional<SystemLibrary> system_library;
  std::optional<ReportLibrary> report_library;
  std::vector<MenuItem> menu;
};

// The runtime's whole state, reached through state() so every part of the runtime works on the
// same instance.
struct RuntimeState {
  Options options;
  MessageCatalog messages;
  VariableStore variables;
  BundleStore bundles;
  InstallRegistry installs;
  Application app;
  WindowManager windows;
  // Set by request_exit and checked by the screen loop before each key; run_keys clears it before
  // a new run.
  bool exit_requested = false;
  int exit_code = 0;
  std::string start_screen_previous;  // what sm_soption last handed out
  std::vector<std::string> saved_arguments;
};

RuntimeState& state();

}  // namespace runtime::detail
