#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "activities/activity_fixture.h"

namespace combat::testing {

using activities::testing::ActivityFixture;
using activities::testing::Json;

// A character in auto-play on the fake game server for the stage challenges: tables
// written as single-quoted JSON, answers of a request's own name, and its values.
struct StageFixture : ActivityFixture {
  StageFixture() {
    if (s) s->run_state.in_town = 1;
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

}  // namespace combat::testing
