// How much of the calling thread's stack is left below the caller, so that recursive walks
// (the procedure interpreter) can stop with an error before they overflow it.
#pragma once

#include <cstddef>

namespace runtime::detail {

// Bytes between the caller's frame and the low end of this thread's stack; a cautious
// 512 KiB when the system does not tell.
std::size_t stack_room();

}  // namespace runtime::detail
