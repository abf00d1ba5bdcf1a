// A key script (--rt-keys=FILE) as sm_jtop reads it: the file is parsed, then its keys drive
// the screen loop on a small screen with fields, key bindings, a timer and the key-change
// hook. Any bytes must run or give the line that is wrong. Time is virtual, but every idle
// minute is traced: a script that asks for more than an hour of idle time is only parsed.
#include <string>
#include <string_view>

#include "file_text.h"
#include "fuzz_app.h"
#include "key_source.h"
#include "runtime/runtime.h"
#include "runtime/sm.h"
#include "runtime_state.h"

namespace {

constexpr const char* kScreen =
    "title Keys\nsize 40 6\nfield name 1 1 10\n  rows 2\nfield secret 3 1 8\n  secret\n"
    "key PF1 len(name) & current_widget()\nkey PF2 substr(name, 2, 3)\n";
constexpr long long kMostIdleMinutes = 60;

int timer_calls = 0;
int tick(int reason) { return ++timer_calls % 7 == 0 && reason == 0 ? 'x' : 0; }  // a key now and then
int pass_key(int key) { return key == 'q' ? 0 : key; }                                // discards q

void install_timer_and_hook() {
  static char unit[] = "s";
  install_entry timer[] = {{unit, reinterpret_cast<sm_function>(tick), 0, SM_RESULT_INT, 20, 0}};
  std::int32_t count = 1;
  if (sm_install(SM_INSTALL_TIMER, timer, &count) != 0) __builtin_trap();
  install_entry hook[] = {{nullptr, reinterpret_cast<sm_function>(pass_key), 0, SM_RESULT_INT, 0, 0}};
  if (sm_install(SM_INSTALL_KEYCHANGE, hook, nullptr) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runtime_fuzz::begin();
  runtime_fuzz::write_app_file("keys.scr", kScreen);
  runtime_fuzz::write_app_file("script.keys", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string path = runtime_fuzz::app_folder() + "/script.keys";
  std::string text, error;
  if (!runtime::detail::read_file_text(path, &text, &error)) __builtin_trap();
  const auto steps = runtime::detail::parse_key_script(text, &error);
  if (!steps != !error.empty()) __builtin_trap();
  long long idle_ms = 0;
  const long long minute = runtime::options().minute_ms;
  for (const auto& step : steps ? *steps : std::vector<runtime::detail::ScriptStep>{})
    if (step.kind == runtime::detail::ScriptStep::Kind::Advance) idle_ms += step.minutes ? step.ms * minute : step.ms;
  if (steps && idle_ms <= kMostIdleMinutes * minute) {
    if (!runtime::open_application(runtime_fuzz::app_folder())) __builtin_trap();
    install_timer_and_hook();
    runtime::options().key_script = path;
    timer_calls = 0;
    (void)sm_jtop("keys");
    if (!runtime::detail::state().exit_requested) __builtin_trap();  // the loop ended the application
  }
  runtime_fuzz::end();
  return 0;
}
