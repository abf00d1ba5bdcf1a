// A process told apart from a later one that reuses its id: the id with its start time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace desktop::detail {

// The start time (clock ticks since boot) of a process that is running; nothing for a process
// that has ended, including one that has ended and not yet been reaped.
std::optional<std::uint64_t> running_process_start(pid_t pid);

bool is_same_running_process(pid_t pid, std::uint64_t started);

std::uint64_t own_start_time();

// A handle unique among the session's live objects: the process id and a per-process count.
std::uint64_t new_handle();

}  // namespace desktop::detail
