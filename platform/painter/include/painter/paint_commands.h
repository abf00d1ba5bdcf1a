// The picture editor's menu commands, for programs that drive it through the session desktop
// (send it a command message with one of these ids as the word parameter).
#pragma once

#include <cstdint>

namespace painter {

inline constexpr std::uint32_t kOpenCommand = 101;
inline constexpr std::uint32_t kSaveCommand = 102;  // answers 1 when the picture was written, else 0
inline constexpr std::uint32_t kExitCommand = 104;

// The editor's title ends with this, after the picture's file name and " - ".
inline constexpr const char* kTitleSuffix = "Paint";

}  // namespace painter
