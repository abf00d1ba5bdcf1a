#include "stack_room.h"

#include <pthread.h>

namespace runtime::detail {
namespace {

struct StackBounds {
  const char* low = nullptr;
  std::size_t size = 0;
};

// A thread's stack stays where it is, and asking for it reads /proc/self/maps on the main
// thread: once a thread.
StackBounds this_thread_stack() {
  StackBounds bounds;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return bounds;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &low, &size) == 0) bounds = {static_cast<const char*>(low), size};
  pthread_attr_destroy(&attributes);
  return bounds;
}

}  // namespace

std::size_t stack_room() {
  constexpr std::size_t kUnknown = 512 * 1024;
  thread_local const StackBounds stack = this_thread_stack();
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (!stack.low || here <= stack.low || here > stack.low + stack.size) return kUnknown;
  return static_cast<std::size_t>(here - stack.low);
}

}  // namespace runtime::detail
