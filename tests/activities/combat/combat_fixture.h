#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "activities/activity_fixture.h"
#include "session/settings_access.h"

namespace combat::testing {

using activities::testing::ActivityFixture;
using activities::testing::Json;
using activities::testing::kNickname;
using activities::testing::kOwnId;
using activities::testing::kRivalId;
using activities::testing::kTownId;

// A character in auto-play on the fake game server, for the combat routines: tables
// written as single-quoted JSON, answers of the same name, battles as scripted.
struct CombatFixture : ActivityFixture {
  // Every battle started by a request: the start, then rounds of `status` with
  // `rounds` in all.
  void Battles(int status, int rounds = 1) {
    PlayBattles();
    f.game.Reply("Battle.Start_battle", "Battle.Start_battle", StartBattle());
    f.game.Reply("Battle.Next_round", "Battle.Next_round",
                 testing_support::Round(status, rounds - 1, 1, kOwnId, kRivalId));
  }
};

}  // namespace combat::testing
