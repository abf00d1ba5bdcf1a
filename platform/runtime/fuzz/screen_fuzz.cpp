// A screen file (NAME.scr) as the runtime reads it when the screen opens: any bytes must give
// the screen or a "malformed" error, never a crash. A screen that opens is drawn (its frame a
// rectangle however its texts and fields lie) and takes a few keys, so that its key bindings
// run as procedure calls (no procedures here: the runtime's own functions only).
#include <string>
#include <string_view>

#include "fuzz_app.h"
#include "runtime/runtime.h"
#include "screen_render.h"

namespace {

constexpr const char* kKeys =
    "type ab c\n"
    "key TAB\n"
    "key BKSP\n"
    "key UARR\n"
    "key PF1\n"
    "key PF2\n"
    "key PF12\n"
    "key XMIT\n"
    "key 264\n";

// The rows between the top and bottom borders are as wide as the bottom border.
bool framed(const std::string& picture) {
  size_t bottom_end = picture.rfind("+\n");
  if (bottom_end == std::string::npos) return false;
  const size_t bottom_start = picture.rfind('\n', bottom_end) + 1;
  const size_t width = bottom_end + 1 - bottom_start;
  size_t start = picture.find('\n') + 1;
  while (start < bottom_start) {
    const size_t end = picture.find('\n', start);
    if (end - start != width || picture[start] != '|' || picture[end - 1] != '|') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runtime_fuzz::begin();
  runtime_fuzz::write_app_file("fuzz.scr", std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  if (!runtime::open_application(runtime_fuzz::app_folder(), &error)) __builtin_trap();
  if (runtime::open_screen("fuzz")) {
    if (runtime::current_screen() != "fuzz") __builtin_trap();
    if (!framed(runtime::detail::render_current_screen())) __builtin_trap();
    if (runtime::run_keys(kKeys) < 0) __builtin_trap();
  }
  runtime_fuzz::end();
  return 0;
}
