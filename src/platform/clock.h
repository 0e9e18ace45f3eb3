#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/date_time.h"

namespace platform {

// A repeating timer driven by a clock. Starting an active timer restarts it.
class TimerBackend {
 public:
  virtual ~TimerBackend() = default;
  virtual void Start(int period_ms) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
  virtual int Period() const = 0;
};

// The one source of time of the program: every timer and every wait runs on it,
// so tests can swap in a virtual clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t UnixMilliseconds() const = 0;
  virtual int64_t MonotonicMs() const = 0;
  // The machine's local time.
  virtual DateTime LocalNow() const = 0;
  // Lets `ms` pass: a real sleep, or an advance of virtual time.
  virtual void Sleep(int ms) = 0;
  virtual std::unique_ptr<TimerBackend> CreateTimer(std::function<void()> on_tick) = 0;

  int64_t UnixSeconds() const;
};

// The game counts dates from "1970-01-01 08:00:00": its civil time is UTC+8,
// whatever the machine's zone.
DateTime UnixToDateTime(int64_t unix_seconds);
int64_t DateTimeToUnix(const DateTime& game_time);

// Wall and monotonic time of the machine; timers are QTimers.
class SystemClock final : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;
  int64_t UnixMilliseconds() const override;
  int64_t MonotonicMs() const override;
  DateTime LocalNow() const override;
  void Sleep(int ms) override;
  std::unique_ptr<TimerBackend> CreateTimer(std::function<void()> on_tick) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Time that moves only when told. Sleep advances it (firing due timers in order)
// and yields briefly for real, so sockets on loopback still make progress.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int64_t unix_ms = 1'700'000'000'000, int local_utc_offset_s = 8 * 3600);
  ~VirtualClock() override;
  int64_t UnixMilliseconds() const override;
  int64_t MonotonicMs() const override;
  DateTime LocalNow() const override;
  void Sleep(int ms) override;
  std::unique_ptr<TimerBackend> CreateTimer(std::function<void()> on_tick) override;

  // Moves time forward, firing every timer that falls due on the way.
  void Advance(int64_t ms);
  void SetUnixMilliseconds(int64_t unix_ms);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A named program timer (the one-second tick, the auto-play timer …) on a clock.
class ProgramTimer {
 public:
  ProgramTimer(Clock& clock, std::function<void()> on_tick);
  void Start(int period_ms) { backend_->Start(period_ms); }
  // A period of 0 switches the timer off, as a window timer's would.
  void SetPeriod(int period_ms);
  void Stop() { backend_->Stop(); }
  bool IsActive() const { return backend_->IsActive(); }
  int Period() const { return backend_->Period(); }

 private:
  std::unique_ptr<TimerBackend> backend_;
};

}  // namespace platform
