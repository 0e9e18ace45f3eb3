/*
 * Provides the program's time sources. The system clock uses Qt's wall clock, an elapsed timer and
 * QTimers. The virtual clock's time and timers move only when advanced. Both clocks hand out
 * TimerBackend objects, which ProgramTimer wraps. The virtual clock keeps its time and weak timer
 * entries in one shared State; each backend owns its entry and a share of State, so Advance can
 * fire timers in due order and skip destroyed ones.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {

int64_t Clock::UnixSeconds() const {
  const int64_t ms = UnixMilliseconds();
  // Rounds toward negative infinity, so -1500 ms gives -2 seconds rather than the -1 that plain
  // division would give.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

namespace {
constexpr int64_t kGameUtcOffsetSeconds = 8 * 3600;
}

DateTime UnixToDateTime(int64_t unix_seconds) {
  // Shifting by eight hours before the zone-free conversion makes 0 read as 1970-01-01 08:00:00.
  return FromSecondsSinceEpoch(unix_seconds + kGameUtcOffsetSeconds);
}

int64_t DateTimeToUnix(const DateTime& game_time) {
  return SecondsSinceEpoch(game_time) - kGameUtcOffsetSeconds;
}

// ---- system clock ----

namespace {

class QtTimerBackend final : public TimerBackend {
 public:
  explicit QtTimerBackend(std::function<void()> on_tick) {
    timer_.setTimerType(Qt::PreciseTimer);
    // The callback lives in the connection, so ticks end when the QTimer is destroyed along with
    // its backend.
    QObject::connect(&timer_, &QTimer::timeout, [cb = std::move(on_tick)] { cb(); });
  }
  // A negative period is clamped to 0, which makes the QTimer fire on each pass of the event loop.
  void Start(int period_ms) override { timer_.start(std::max(0, period_ms)); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }
  int Period() const override { return timer_.interval(); }

 private:
  QTimer timer_;
};

}  // namespace

struct SystemClock::Impl {
  // Started in the constructor, so MonotonicMs counts from the clock's creation.
  QElapsedTimer monotonic;
};

SystemClock::SystemClock() : impl_(std::make_unique<Impl>()) { impl_->monotonic.start(); }
SystemClock::~SystemClock() = default;

int64_t SystemClock::UnixMilliseconds() const { return QDateTime::currentMSecsSinceEpoch(); }

int64_t SystemClock::MonotonicMs() const { return impl_->monotonic.elapsed(); }

DateTime SystemClock::LocalNow() const {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  // Whole seconds only; the milliseconds of the current time are dropped.
  return DateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

void SystemClock::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::unique_ptr<TimerBackend> SystemClock::CreateTimer(std::function<void()> on_tick) {
  return std::make_unique<QtTimerBackend>(std::move(on_tick));
}

// ---- virtual clock ----

struct VirtualTimerEntry {
  std::function<void()> on_tick;
  bool active = false;
  bool firing = false;
  int period = 0;
  // The monotonic millisecond of the next firing, compared against State::monotonic.
  int64_t due = 0;
};

struct VirtualClock::State {
  int64_t unix_ms = 0;
  // Starts at 0 and moves only through Advance; unix_ms moves with it but can also be set
  // directly.
  int64_t monotonic = 0;
  int local_offset_s = 0;
  // Held weakly, so a destroyed backend frees its entry; Advance prunes the expired ones.
  std::vector<std::weak_ptr<VirtualTimerEntry>> timers;
};

namespace {

class VirtualTimerBackend final : public TimerBackend {
 public:
  VirtualTimerBackend(std::shared_ptr<VirtualClock::State> clock,
                      std::shared_ptr<VirtualTimerEntry> entry)
      : clock_(std::move(clock)), entry_(std::move(entry)) {}
  void Start(int period_ms) override {
    entry_->period = std::max(0, period_ms);
    entry_->active = true;
    // A zero period still needs time to move, as a zero-interval timer needs an event loop pass.
    entry_->due = clock_->monotonic + std::max(1, entry_->period);
  }
  void Stop() override { entry_->active = false; }
  bool IsActive() const override { return entry_->active; }
  int Period() const override { return entry_->period; }

 private:
  std::shared_ptr<VirtualClock::State> clock_;
  std::shared_ptr<VirtualTimerEntry> entry_;
};

}  // namespace

VirtualClock::VirtualClock(int64_t unix_ms, int local_utc_offset_s)
    : state_(std::make_shared<State>()) {
  state_->unix_ms = unix_ms;
  state_->local_offset_s = local_utc_offset_s;
}

VirtualClock::~VirtualClock() = default;

int64_t VirtualClock::UnixMilliseconds() const { return state_->unix_ms; }
int64_t VirtualClock::MonotonicMs() const { return state_->monotonic; }

DateTime VirtualClock::LocalNow() const {
  // Unix seconds plus a fixed offset, with no zone rules; the default offset gives the game's
  // time.
  return FromSecondsSinceEpoch(UnixSeconds() + state_->local_offset_s);
}

void VirtualClock::SetUnixMilliseconds(int64_t unix_ms) { state_->unix_ms = unix_ms; }

void VirtualClock::Sleep(int ms) {
  Advance(std::max(0, ms));
  // Let a peer on loopback run; the kernel hands the bytes over at once.
  std::this_thread::yield();
}

std::unique_ptr<TimerBackend> VirtualClock::CreateTimer(std::function<void()> on_tick) {
  auto entry = std::make_shared<VirtualTimerEntry>();
  entry->on_tick = std::move(on_tick);
  // Registered at once, so the next Advance sees the timer as soon as it is started.
  state_->timers.push_back(entry);
  // The backend owns the entry; the clock only watches it.
  return std::make_unique<VirtualTimerBackend>(state_, std::move(entry));
}

void VirtualClock::Advance(int64_t ms) {
  const auto state = state_;  // a timer callback may destroy the clock's owner
  // The end point is fixed once; a timer started by a callback fires in this advance only if it
  // falls due by then.
  const int64_t target = state->monotonic + ms;
  for (;;) {
    std::shared_ptr<VirtualTimerEntry> next;
    auto& timers = state->timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [](const auto& w) { return w.expired(); }),
        timers.end());
    for (const auto& weak : timers) {
      auto t = weak.lock();
      // A timer whose handler is still running does not fire again inside it.
      if (!t || !t->active || t->firing || t->due > target) continue;
      // The earliest due time wins; on a tie the entry registered first stays, since only a
      // strictly earlier time replaces it.
      if (!next || t->due < next->due) next = t;
    }
    if (!next) break;
    // Timers due at the same moment fire one after another without time moving between them.
    if (next->due > state->monotonic) {
      state->unix_ms += next->due - state->monotonic;
      state->monotonic = next->due;
    }
    // Rescheduling happens before the callback, so a Start or Stop inside it wins; e.g. period 0
    // at time 100 gives a next due time of 101.
    next->due = state->monotonic + std::max(1, next->period);
    next->firing = true;
    next->on_tick();
    next->firing = false;
  }
  // Example: from 0, advancing 250 ms with a 100 ms timer fires at 100 and 200, then time stops at
  // 250.
  if (target > state->monotonic) {
    state->unix_ms += target - state->monotonic;
    state->monotonic = target;
  }
}

// ---- program timer ----

ProgramTimer::ProgramTimer(Clock& clock, std::function<void()> on_tick)
    : backend_(clock.CreateTimer(std::move(on_tick))) {}

void ProgramTimer::SetPeriod(int period_ms) {
  // A period of 0 or less never reaches Start, where 0 would mean firing on every pass.
  if (period_ms <= 0) {
    backend_->Stop();
  } else {
    backend_->Start(period_ms);
  }
}

}  // namespace platform
