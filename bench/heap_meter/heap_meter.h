// Bytes held on the heap now and at most since the last reset.
#pragma once

namespace heap_meter {
long long Live();
long long Peak();
void ResetPeak();
}  // namespace heap_meter
