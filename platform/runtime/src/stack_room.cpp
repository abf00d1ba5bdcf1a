#include "stack_room.h"

#include <pthread.h>

namespace runtime::detail {

std::size_t stack_room() {
  constexpr std::size_t kUnknown = 512 * 1024;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return kUnknown;
  void* low = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
  pthread_attr_destroy(&attributes);
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  const char* bottom = static_cast<const char*>(low);
  if (!known || here <= bottom || here > bottom + size) return kUnknown;
  return static_cast<std::size_t>(here - bottom);
}

}  // namespace runtime::detail
