#include "host_events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <thread>

void PauseProcessingHostEvents(std::chrono::milliseconds pause) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() != application->thread()) {
    std::this_thread::sleep_for(pause);
    return;
  }
  const auto until = std::chrono::steady_clock::now() + pause;
  QEventLoop loop;
  QTimer::singleShot(pause, &loop, &QEventLoop::quit);
  loop.exec();
  // A host on its way out ends every loop at once: the rest of the pause is slept, not spun.
  std::this_thread::sleep_until(until);
}
