// A message-filter hook for the tests: counts its calls, deals with command 7 only.
#include <cstdint>

#include "desktop/types.h"

namespace {
int calls = 0;
}

extern "C" __attribute__((visibility("default"))) std::intptr_t CountingHook(int code, std::uintptr_t,
                                                                             std::intptr_t lparam) {
  ++calls;
  const auto* message = reinterpret_cast<const desktop::Message*>(lparam);
  return code == desktop::kMenuFilterCode && message->message == desktop::kCommandMessage && message->wparam == 7;
}

extern "C" __attribute__((visibility("default"))) int CountingHookCalls() { return calls; }
