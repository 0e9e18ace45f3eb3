#include "platform/event_pump.h"

#include <QCoreApplication>

#include "platform/services.h"

namespace platform {

void PumpEventsOnce() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitPumpingEvents(Clock& clock, int ms) {
  WaitPumpingUntil(clock, ms, [] { return false; });
}

void WaitPumpingEvents(int ms) { WaitPumpingEvents(CurrentClock(), ms); }

}  // namespace platform
