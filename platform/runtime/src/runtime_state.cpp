/*
 * Holds the single RuntimeState, created the first time state() is called.
 */
#include "runtime_state.h"

namespace runtime::detail {

RuntimeState& state() {
  static RuntimeState instance;
  return instance;
}

}  // namespace runtime::detail
