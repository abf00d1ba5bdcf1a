// The current screen as text: its texts and widgets on a grid of character cells inside a
// frame, the current widget marked, and the system menu's keys below it.
#pragma once

#include <string>

namespace runtime::detail {

std::string render_current_screen();

}  // namespace runtime::detail
