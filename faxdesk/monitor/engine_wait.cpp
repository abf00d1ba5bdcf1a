#include "engine_wait.h"

#include <QApplication>

namespace faxdesk {

namespace {

// The notices the service queued while it ran, and whatever their handlers queue in turn.
void DeliverQueuedEvents() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

fax::CallsWait WaitUntilEngineIdle(fax::FaxService& service, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Short waits with the window's events between them, so that the window stays live and the
    // progress window follows the call while it runs.
    while (true) {
        const fax::CallsWait wait = service.WaitUntilIdle(std::chrono::milliseconds(50));
        if (wait != fax::CallsWait::Busy) {
            DeliverQueuedEvents();
            return wait;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (std::chrono::steady_clock::now() >= deadline) return fax::CallsWait::Busy;
    }
}

}  // namespace faxdesk
