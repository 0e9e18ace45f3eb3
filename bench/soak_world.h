#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "protocol/json_value.h"
#include "road/road_fixture.h"

namespace soak {

// The account's settings file with every routine that has a setting turned on: each
// "自动…" switch of the settings table, and the lists and choices some routines need to
// act at all, naming rows of the soak's tables.
void TurnOnEveryRoutine(const std::filesystem::path& settings_file);

// The fixture's virtual clock, paced like the tests' clock (a few real microseconds a step)
// only while the account is not playing: login and relogin fetch pages on Qt's HTTP thread,
// which must keep up with virtual time. While the loop plays nothing goes over HTTP, and its
// waits run unpaced. Every wait of the program passes through `on_sleep` after it.
class PacedClock final : public platform::Clock {
 public:
  PacedClock(platform::VirtualClock& inner, std::function<void(int ms)> on_sleep)
      : inner_(inner), on_sleep_(std::move(on_sleep)) {}
  int64_t UnixMilliseconds() const override { return inner_.UnixMilliseconds(); }
  int64_t MonotonicMs() const override { return inner_.MonotonicMs(); }
  platform::DateTime LocalNow() const override { return inner_.LocalNow(); }
  void Sleep(int ms) override;
  std::unique_ptr<platform::TimerBackend> CreateTimer(std::function<void()> on_tick) override {
    return inner_.CreateTimer(std::move(on_tick));
  }

 private:
  platform::VirtualClock& inner_;
  std::function<void(int ms)> on_sleep_;
};

// The game's tables the soak account plays with: the road's, and the rows the routines'
// gates look up, so that every gate can open.
void LoadSoakTables(protocol::JsonValue& tables);

// How long each timed event's window stays open.
inline constexpr int64_t kEventWindowMs = 55 * 60 * 1000;

// A routine that loops while its timed event's window is open (the pass table's timed
// events, and the cross contest and panning among the later routines): its Part bounds it
// by the window, not by a count.
bool IsEventRoutine(const std::string& name);

// The fake world around the account beyond the login's answers: a bag holding what the
// item routines use, and the day's timed events, each opened and closed by the server's
// notifications at its window in the schedule table.
class World {
 public:
  explicit World(testing_support::FakeGameServer& server);

  // The character as the world wants it: its bag is the world's.
  static session::Character Character();

 private:
  void OnMinute();

  testing_support::FakeGameServer& server_;
  int64_t last_minute_ = -1;  // minutes since the epoch on the game's calendar
  std::unique_ptr<platform::ProgramTimer> timer_;
};

}  // namespace soak
