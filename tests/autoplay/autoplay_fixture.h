#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/pass_routines.h"
#include "platform/clock.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"

namespace autoplay {

// A connected session in game on the fake server, with the auto-play timer of a
// window as a plain program timer on the test's clock.
struct LoopFixture {
  LoopFixture() : s(session::ConnectedSession(f)) {}

  // Makes the guild school due (or not): a timed event that the loop tests for. Its
  // routine stays out of the pass, which would otherwise go to the class and close it.
  void SetEventDue(bool due) {
    session::SetSettingBool(s->settings, "自动帮派学院", true);
    s->group.group_id = 3;
    s->events.guild_school.window = due ? 0 : -1;
    if (!school_left_out) {
      school_left_out = std::make_unique<ScopedPassRoutine>("RunGroupSchool", [](auto&) {});
    }
  }
  // The keep-alives the server received: Player frames of an action it does not know.
  int KeepAlives() const {
    int n = 0;
    for (const auto& r : f.game.requests()) n += r.Key() == "Player." ? 1 : 0;
    return n;
  }
  // Runs `action` once, `ms` from now on the test's clock.
  void At(int ms, std::function<void()> action) {
    auto timer =
        std::make_unique<platform::ProgramTimer>(f.clock, [this, n = later.size(), action] {
          later[n]->Stop();
          action();
        });
    timer->Start(ms);
    later.push_back(std::move(timer));
  }

  session::RoadFixture f;
  std::shared_ptr<session::GameSession> s;
  platform::ProgramTimer auto_play_timer{f.clock, [] {}};
  std::unique_ptr<ScopedPassRoutine> school_left_out;
  std::vector<std::unique_ptr<platform::ProgramTimer>> later;
};

}  // namespace autoplay
