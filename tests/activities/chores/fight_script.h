/*
 * Scripts the fake server's battles for chores tests. PlayFights installs handlers for the start,
 * the readiness and the next round, each counting in state that outlives the call.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "support/battle_script.h"

namespace chores::testing {

// Every battle starts at once with both players ready and ends in its first round with
// the next status of `statuses` (1 won, 2 lost); past the list, a battle never starts.
inline void PlayFights(ChoresFixture& a, std::vector<int> statuses) {
  // Shared because the server keeps the handlers after PlayFights returns, and the start and round
  // handlers read the same list.
  auto left = std::make_shared<std::vector<int>>(std::move(statuses));
  auto started = std::make_shared<size_t>(0);
  // Captures the fixture by reference, so it must outlive any battle the server runs.
  a.f.game.On("Battle.Start_battle",
              [&a, left, started](testing_support::FakeGameServer& g,
                                  const testing_support::ReceivedRequest& r) {
                // Once as many battles have started as there are statuses, the request gets no
                // answer.
                if (*started >= left->size()) return;
                ++*started;
                g.SendToClient(r.client, g.Frame("Battle.Start_battle", a.StartBattle()));
              });
  a.f.game.On("Battle.Start_ready",
              [](testing_support::FakeGameServer& g, const testing_support::ReceivedRequest&) {
                using activities::testing::kOwnId;
                using activities::testing::kRivalId;
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kOwnId) + "}");
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kRivalId) + "}");
              });
  auto rounds = std::make_shared<size_t>(0);
  a.f.game.On("Battle.Next_round", [left, rounds](testing_support::FakeGameServer& g,
                                                  const testing_support::ReceivedRequest& r) {
    // Each battle ends in its first round, so the round count is also the battle index; a round
    // past the list gets status 0.
    const int status = *rounds < left->size() ? (*left)[*rounds] : 0;
    ++*rounds;
    g.SendToClient(r.client,
                   g.Frame("Battle.Next_round",
                           testing_support::Round(status, 1, 1, activities::testing::kOwnId,
                                                  activities::testing::kRivalId)));
  });
}

}  // namespace chores::testing
