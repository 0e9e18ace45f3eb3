#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/activity_fixture.h"
#include "app/program_context.h"
#include "platform/clock.h"

namespace combat::testing {

using activities::testing::ActivityFixture;
using activities::testing::Json;

// A character in auto-play on the fake game server for the stage challenges: tables
// written as single-quoted JSON, answers of a request's own name, and its values.
struct StageFixture : ActivityFixture {
  StageFixture() {
    if (s) s->run_state.in_town = 1;
  }
  // The guild school due now, a timed event the long routines give way to.
  void DueEvent() {
    S().group.group_id = 1;
    Setting("自动帮派学院", true);
    S().events.guild_school.window = 0;
  }
  // Both players ready, and every battle ends in its first round with `status`
  // (1 won, 2 lost).
  void Battles(int status) {
    Ready();
    f.game.Reply("Battle.Next_round", "Battle.Next_round", Round(status));
  }
  void Ready() {
    f.game.On("Battle.Start_ready",
              [](testing_support::FakeGameServer& g, const testing_support::ReceivedRequest&) {
                g.Push("Battle.Start_ready",
                       "{'ready_pid':" + std::to_string(activities::testing::kOwnId) + "}");
                g.Push("Battle.Start_ready",
                       "{'ready_pid':" + std::to_string(activities::testing::kRivalId) + "}");
              });
  }
  static std::string Round(int status) {
    return testing_support::Round(status, 0, 1, activities::testing::kOwnId,
                                  activities::testing::kRivalId);
  }
};

// What the stage routines write into a session, as one text.
inline std::string StageRecords(const session::GameSession& s) {
  const session::ResponseStore& r = s.responses;
  std::string text;
  for (const protocol::JsonValue* json :
       {&r.shared_answer, &r.shared_answer2, &r.trial_info, &r.ghosts, &s.battle.start_info}) {
    text += protocol::JsonToText(*json) + "|";
  }
  for (int64_t value :
       {int64_t{r.chop_goblin_id}, int64_t{r.answered}, int64_t{s.counters.chop_goblin_times},
        int64_t{s.counters.trial_fights}, int64_t{s.counters.ghost_mission_times},
        int64_t{s.run_state.ghost_done}, int64_t{s.run_state.goblin_state},
        int64_t{s.run_state.in_town}, int64_t{s.battle.status}, int64_t{s.battle.position},
        int64_t{s.player.ghost_value}, s.player.coins}) {
    text += std::to_string(value) + "|";
  }
  return text;
}

// The moment a run lost its session: the requests the server had by then, and the
// session that took over with its records then.
struct LostSession {
  size_t requests = 0;
  std::shared_ptr<session::GameSession> next;
  std::string next_records;
  std::unique_ptr<platform::ProgramTimer> later;
};

// Ends the session as `ending` does when the first request of `key` arrives, while the
// routine awaits it, or `after_ms` later.
inline std::shared_ptr<LostSession> LoseSessionAt(ActivityFixture& a, const std::string& key,
                                                  const activities::testing::SessionEnding& ending,
                                                  int after_ms = 0) {
  auto lost = std::make_shared<LostSession>();
  const auto end = [&a, &ending, lost = lost.get()] {
    if (lost->later) lost->later->Stop();
    ending.end(a);
    lost->requests = a.f.game.requests().size();
    if (app::Program().session != a.s) {
      lost->next = app::Program().session;
      lost->next_records = StageRecords(*lost->next);
    }
  };
  if (after_ms > 0) lost->later = std::make_unique<platform::ProgramTimer>(a.f.clock, end);
  auto done = std::make_shared<bool>(false);
  a.f.game.On(key, [lost = lost.get(), end, after_ms, done](
                       testing_support::FakeGameServer&, const testing_support::ReceivedRequest&) {
    if (std::exchange(*done, true)) return;
    if (lost->later) {
      lost->later->Start(after_ms);
    } else {
      end();
    }
  });
  return lost;
}

// After the run: nothing more reached the server on either session, and the session
// that took over holds what it held.
inline void ExpectNothingAfter(const ActivityFixture& a, const LostSession& lost) {
  EXPECT_EQ(a.f.game.requests().size(), lost.requests) << "sent after the session was lost";
  if (lost.next) {
    EXPECT_EQ(StageRecords(*lost.next), lost.next_records) << "written into the new session";
  }
}

}  // namespace combat::testing
