#pragma once

#include <filesystem>
#include <memory>

#include "platform/clock.h"
#include "protocol/json_value.h"
#include "road/road_fixture.h"

namespace soak {

// The account's settings file with every routine that has a setting turned on: each
// "自动…" switch of the settings table, and the lists and choices some routines need to
// act at all, naming rows of the soak's tables.
void TurnOnEveryRoutine(const std::filesystem::path& settings_file);

// Whether the paced clock pauses a step: only while the account is not playing. Login
// and relogin fetch pages on Qt's HTTP thread, which must keep up with virtual time; while
// the loop plays nothing goes over HTTP, and its waits run unpaced.
bool NotPlaying();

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
