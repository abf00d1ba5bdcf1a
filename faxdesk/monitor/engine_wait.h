// Waiting until the fax engine behind the monitor's fax control has run every call that is due,
// with the window's events still delivered meanwhile (the engine's notices reach the control
// through the window thread's event queue).
#pragma once

#include <chrono>

#include "fax/fax_service.h"

namespace faxdesk {

enum class EngineWait {
    Idle,      // every due call has ended and its events have reached the window
    TimedOut,  // a call was still running or due when the time was up
    NoEngine,  // the service is not the fax engine (the in-memory service has no calls)
};

EngineWait WaitUntilEngineIdle(fax::FaxService& service, std::chrono::milliseconds timeout);

}  // namespace faxdesk
