/*
 * Runs Qt's event loop in small steps during waits on the program clock, and queues work for a
 * later loop pass. Without an application object, pumping does nothing and queued work runs at
 * once.
 */
#include "platform/event_pump.h"

#include <QCoreApplication>
#include <utility>

#include "platform/services.h"

namespace platform {

void PumpEventsOnce() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RunLater(std::function<void()> work) {
  if (!work) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return work();
  QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void WaitPumpingEvents(Clock& clock, int ms) {
  WaitPumpingUntil(clock, ms, [] { return false; });
}

void WaitPumpingEvents(int ms) { WaitPumpingEvents(CurrentClock(), ms); }

}  // namespace platform
