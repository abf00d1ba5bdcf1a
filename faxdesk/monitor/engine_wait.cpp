#include "engine_wait.h"

#include <QApplication>

// The control's headers before the engine's (their values share names).
#include "fax/engine_fax_service.h"
#include "fax/engine/fax_engine.h"

namespace faxdesk {

namespace {

// The notices the engine queued while it ran, and whatever their handlers queue in turn.
void DeliverQueuedEvents() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

EngineWait WaitUntilEngineIdle(fax::FaxService& service, std::chrono::milliseconds timeout) {
    auto* engineService = dynamic_cast<fax::EngineFaxService*>(&service);
    if (!engineService) {
        DeliverQueuedEvents();
        return EngineWait::NoEngine;
    }
    fax::FaxEngine& engine = engineService->engine();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Short waits with the window's events between them, so that the window stays live and the
    // progress window follows the call while it runs.
    while (true) {
        if (engine.wait_until_idle(std::chrono::milliseconds(50))) {
            DeliverQueuedEvents();
            return EngineWait::Idle;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (std::chrono::steady_clock::now() >= deadline) return EngineWait::TimedOut;
    }
}

}  // namespace faxdesk
