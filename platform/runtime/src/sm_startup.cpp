// The runtime's start-up and shutdown calls.
#include <unistd.h>

#include <memory>

#include "application.h"
#include "display.h"
#include "file_text.h"
#include "key_source.h"
#include "message_catalog.h"
#include "options.h"
#include "procedures.h"
#include "runtime/sm.h"
#include "runtime_state.h"
#include "screen_loop.h"
#include "screens.h"
#include "terminal.h"
#include "trace.h"

using namespace runtime::detail;

namespace {

int jdb_engine_init(void) { return init_jdb_engine(); }

// dm_init walks this table until it reaches the entry with a null name, so that terminator must
// stay last.
const dm_engine kEngines[] = {
    {"jdb", jdb_engine_init, 0, 0},
    {nullptr, nullptr, 0, 0},
};

// Keys for the screen loop: the key script when one is named, else standard input.
std::unique_ptr<KeySource> open_key_source(bool* interactive) {
  // A named key script always wins over the terminal, and interactive stays false for it. A script
  // that cannot be read or parsed is shown as an error and gives null, which makes sm_jtop skip
  // the screen loop.
  RuntimeState& s = state();
  *interactive = false;
  if (!s.options.key_script.empty()) {
    std::string text, error;
    if (!read_file_text(s.options.key_script, &text, &error)) {
      show_error(message_with(kMsgKeyScriptError, error));
      return nullptr;
    }
    auto steps = parse_key_script(text, &error);
    if (!steps) {
      show_error(message_with(kMsgKeyScriptError, s.options.key_script + " " + error));
      return nullptr;
    }
    return std::make_unique<ScriptKeySource>(std::move(*steps), s.options.minute_ms);
  }
  *interactive = terminal().enter_raw(STDIN_FILENO);
  return std::make_unique<StreamKeySource>(STDIN_FILENO);
}

}  // namespace

extern "C" {

// Arguments are copied until argc is reached or a null entry is found, so a null argv saves
// nothing; earlier saved arguments are dropped first.
void sm_mw_save_main_args(int argc, char** argv) {
  auto& saved = state().saved_arguments;
  saved.clear();
  for (int i = 0; i < argc && argv && argv[i]; ++i) saved.emplace_back(argv[i]);
}

void sm_pi_register(void) {}
void sm_pi_mw_setup(const char*) {}
void sm_pi_setup(int* argc, char*** argv) { take_runtime_options(argc, argv); }
int dm_dbi_init(void) { return 0; }
const dm_engine* dm_engine_list(void) { return kEngines; }
void sm_mncrinit6(void) {}
int sm_jinitcrt(const char*) { return 0; }
int sm_l_open_syslib(const char* library) { return open_system_library(library ? library : ""); }

int sm_mnscript_load(int, const char* script) { return load_menu_script(script ? script : ""); }

void sm_mouse_init(void) {}

// The engine name only has to appear in kEngines; the init function that gets called is the one
// passed in, not the table's. For "jdb" the call returns init's result, and an unknown or null
// name returns kMsgUnknownEngine without calling anything.
int dm_init(const char* engine, int (*init)(void), int, long) {
  if (!engine || !init) return kMsgUnknownEngine;
  bool known = false;
  for (const dm_engine* e = kEngines; e->name; ++e) known = known || std::string(e->name) == engine;
  if (!known) return kMsgUnknownEngine;
  return init();
}

void sm_rw_gui_init(void) {}
int sm_rw_init(void) { return open_report_library(); }

void sm_ldb_init(void) { apply_initial_variables(); }
void dm_dbi_init_2(void) {}
void dm_dbi6_init(void) {}
void sm_web_hook_chain(void) {}

// Nothing runs when no system library is loaded or its init procedure is empty.
void sm_load_init_jpl(void) {
  const auto& library = state().app.system_library;
  if (library && !library->init_procedure.empty()) run_call_text(library->init_procedure);
}

// An exit requested before this call returns its code at once, without opening a key source or a
// screen. The screen loop runs only when both the key source and the base screen open.
int sm_jtop(const char* screen) {
  RuntimeState& s = state();
  if (s.exit_requested) return s.exit_code;
  bool interactive = false;
  auto source = open_key_source(&interactive);
  if (source && open_base_screen(screen ? screen : "")) {
    run_screen_loop(*source, LoopStyle{interactive, true});
    close_all_windows();
  }
  // The terminal is restored on every path that gets here, including a failed key source or base
  // screen.
  terminal().restore();
  // Exit code 0 is set only when nothing requested an exit during the loop, so a code chosen by
  // the application is kept.
  if (!s.exit_requested) request_exit(0);
  return s.exit_code;
}

void sm_jresetcrt(void) { terminal().restore(); }

// Drops both libraries and the menu; it does not close windows or restore the terminal.
void sm_l_close_all(void) {
  RuntimeState& s = state();
  s.app.system_library.reset();
  s.app.report_library.reset();
  s.app.menu.clear();
}

}  // extern "C"
