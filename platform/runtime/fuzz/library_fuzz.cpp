// The application folder's small files, each read by the call that reads it at start-up: the
// system library (sm_l_open_syslib), the report library (sm_rw_init), the system menu script
// (sm_mnscript_load) and the initial variables (variables.txt, when the folder opens). The
// first byte of the input chooses the file, the rest is its text. Each call gives one of its
// documented results for any bytes; a menu that loads shows its keys under a screen, and its
// items run (as procedure calls of the runtime's own functions) when their keys are pressed.
#include <string>
#include <string_view>

#include "fuzz_app.h"
#include "runtime/runtime.h"
#include "runtime/sm.h"
#include "screen_render.h"

namespace {

constexpr const char* kScreen = "size 30 4\nfield a 1 1 10\nkey PF3 len(a)\n";
constexpr const char* kMenuKeys =
    "key PF1\nkey PF2\nkey PF3\nkey PF4\nkey PF5\nkey PF6\nkey PF7\nkey PF8\nkey PF9\nkey PF10\nkey PF11\n"
    "key PF12\nkey TAB\nkey XMIT\nkey 97\n";

void system_library(std::string_view text) {
  runtime_fuzz::write_app_file("prorun4.lib", text);
  const int result = sm_l_open_syslib("prorun4.lib");
  if (result != 0 && result != -2 && result != -4 && result != -5) __builtin_trap();
}

void report_library(std::string_view text) {
  runtime_fuzz::write_app_file("prorw4.lib", text);
  if (!runtime::open_application(runtime_fuzz::app_folder())) __builtin_trap();
  const int result = sm_rw_init();
  if (result != 0 && result != -2 && result != -4) __builtin_trap();
}

void menu_script(std::string_view text) {
  runtime_fuzz::write_app_file("smsysmen", text);
  runtime_fuzz::write_app_file("menu.scr", kScreen);
  if (!runtime::open_application(runtime_fuzz::app_folder())) __builtin_trap();
  const int result = sm_mnscript_load(0, "smsysmen");
  if (result != 0 && result != -2 && result != -4) __builtin_trap();
  if (result == 0) {
    if (!runtime::open_screen("menu")) __builtin_trap();
    (void)runtime::detail::render_current_screen();
    if (runtime::run_keys(kMenuKeys) < 0) __builtin_trap();
  }
}

void variables(std::string_view text) {
  runtime_fuzz::write_app_file("variables.txt", text);
  std::string error;
  const bool opened = runtime::open_application(runtime_fuzz::app_folder(), &error);
  if (opened != error.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  runtime_fuzz::begin();
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: system_library(text); break;
    case 1: report_library(text); break;
    case 2: menu_script(text); break;
    default: variables(text); break;
  }
  runtime_fuzz::end();
  return 0;
}
