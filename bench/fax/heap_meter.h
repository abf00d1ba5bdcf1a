// Bytes the process holds on the heap now and the most it held since the last reset.
#pragma once

namespace fax_bench {
long long heap_live();
long long heap_peak();
void reset_heap_peak();
}  // namespace fax_bench
