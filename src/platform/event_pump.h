#pragma once

#include <functional>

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

// Runs `work` from a later pass of the event loop, so it does not nest inside the
// caller's frame; at once when there is no event loop.
void RunLater(std::function<void()> work);

}  // namespace platform

#include "platform/event_pump_inl.h"
