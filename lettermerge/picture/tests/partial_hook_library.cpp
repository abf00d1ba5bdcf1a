// A hook library that lacks SetParams: the editing must call none of its exports.
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {
void Mark(const char* what) {
  if (const char* file = std::getenv("PARTIAL_HOOK_MARKS")) std::ofstream(file, std::ios::app) << what << "\n";
}
}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t HookMSPaint(int, std::uintptr_t, std::intptr_t) {
  Mark("HookMSPaint");
  return 0;
}

extern "C" __attribute__((visibility("default"))) std::int32_t GetExitValue() {
  Mark("GetExitValue");
  return 77;
}
