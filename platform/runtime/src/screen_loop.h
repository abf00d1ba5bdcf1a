// The screen loop: keys from a source go to the current screen until input ends, the
// application exits or EXIT is pressed on the base screen.
#pragma once

#include "key_source.h"

namespace runtime::detail {

struct LoopStyle {
  bool interactive = false;  // a person at a terminal: redraw after every change
  bool draw = false;         // show each newly opened screen
};

// Returns the number of keys read.
int run_screen_loop(KeySource& source, LoopStyle style);

// What a key does on the current screen (after the hook). False when it ends the loop.
bool dispatch_key(int key);

}  // namespace runtime::detail
