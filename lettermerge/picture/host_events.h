// Pauses of a call that waits for another program while the host's windows stay alive.
#pragma once

#include <chrono>

// Waits for the time given while the host's events are processed (when the calling thread runs
// the host's Qt event loop; otherwise it only sleeps).
void PauseProcessingHostEvents(std::chrono::milliseconds pause);
