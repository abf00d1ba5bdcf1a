// Procedure files (*.jpl) as the runtime reads them when it opens the application folder: the
// input is one file, or two when it holds a form feed (the part after it is a second file, so
// that a procedure defined in both is found). Any bytes must open or give a reason, never
// crash; a failed opening leaves no application behind.
#include <string>
#include <string_view>

#include "fuzz_app.h"
#include "runtime/runtime.h"
#include "runtime_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runtime_fuzz::begin();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\f');
  runtime_fuzz::write_app_file("a.jpl", input.substr(0, split));
  if (split != std::string_view::npos) runtime_fuzz::write_app_file("b.jpl", input.substr(split + 1));
  std::string error;
  const bool opened = runtime::open_application(runtime_fuzz::app_folder(), &error);
  const auto& app = runtime::detail::state().app;
  if (opened != error.empty() || app.open != opened) __builtin_trap();
  if (!opened && !app.program.empty()) __builtin_trap();
  for (const auto& [name, procedure] : app.program)
    if (!procedure || procedure->name != name || (procedure->file != "a.jpl" && procedure->file != "b.jpl"))
      __builtin_trap();
  runtime_fuzz::end();
  return 0;
}
