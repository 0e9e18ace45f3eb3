#pragma once

#include "platform/clock.h"

namespace platform {

// Waits `ms` milliseconds in 10 ms steps while window, timer and socket events
// keep being processed, so handlers run inside the wait.
void WaitPumpingEvents(Clock& clock, int ms);
void WaitPumpingEvents(int ms);

// Keeps pumping until `done()` holds or `ms` have passed; true when done.
template <typename Done>
bool WaitPumpingUntil(Clock& clock, int ms, Done done);

void PumpEventsOnce();

}  // namespace platform

#include "platform/event_pump_inl.h"
