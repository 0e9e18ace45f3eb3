#pragma once

#include <memory>
#include <string>

#include "activities/chores/chores_fixture.h"

namespace growth::testing {

using activities::testing::Json;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A character in auto-play on the fake game server, for the growth routines, which
// take the program's holder of the session.
struct GrowthFixture : chores::testing::ChoresFixture {
  template <typename Routine>
  void Run(Routine routine) {
    std::shared_ptr<session::GameSession> current = s;
    routine(current);
  }
  // Leaves a request unanswered.
  void Silence(const std::string& key) {
    f.game.On(key, [](FakeGameServer&, const ReceivedRequest&) {});
  }
  void CloseAt(const std::string& key) {
    f.game.On(key, [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  }
};

}  // namespace growth::testing
