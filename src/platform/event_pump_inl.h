/*
 * Pumps events and checks the condition before each 10 ms sleep, so a condition already met
 * returns without sleeping.
 */
#pragma once

namespace platform {

template <typename Done>
bool WaitPumpingUntil(Clock& clock, int ms, Done done) {
  const int64_t end = clock.MonotonicMs() + (ms > 0 ? ms : 0);
  for (;;) {
    PumpEventsOnce();
    if (done()) return true;
    if (clock.MonotonicMs() >= end) return false;
    clock.Sleep(10);
  }
}

}  // namespace platform
