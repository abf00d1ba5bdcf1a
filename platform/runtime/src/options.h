// The runtime's own command-line options.
#pragma once

namespace runtime::detail {

// Takes --rt-* options out of argv (element 0 and every other argument stay, in order) into
// options(). A bad value is shown as an error and the option keeps its default.
void take_runtime_options(int* argc, char*** argv);

}  // namespace runtime::detail
