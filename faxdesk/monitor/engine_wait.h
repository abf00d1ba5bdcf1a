// Waiting until the fax service behind the monitor's fax control has run every call that is due,
// with the window's events still delivered meanwhile (the service's notices reach the control
// through the window thread's event queue).
#pragma once

#include <chrono>

#include "fax/fax_service.h"

namespace faxdesk {

// Idle once every due call has ended and its events have reached the window; Busy when a call
// was still running or due when the time was up; NoCalls for a service that makes no calls.
fax::CallsWait WaitUntilEngineIdle(fax::FaxService& service, std::chrono::milliseconds timeout);

}  // namespace faxdesk
