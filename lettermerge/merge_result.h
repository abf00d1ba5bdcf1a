// What a merge method answers its host. The interface's methods answer a long: 0 when a letter
// was made, and the values below when the merge failed or was given up, so that the host can
// tell them apart.
#pragma once

#include <cstdint>

namespace cvnword {

inline constexpr int32_t kMergeDone = 0;       // the letter is made, saved and shown
inline constexpr int32_t kMergeFailed = 1;     // a failure was reported (message box, log); no letter
inline constexpr int32_t kMergeCancelled = 2;  // no template was chosen; nothing was done

// The caption of the merge's message boxes: the control module's name.
inline constexpr const char* kMessageCaption = "cvnword";

}  // namespace cvnword
