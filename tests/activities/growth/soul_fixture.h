#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace growth::testing {

using activities::testing::Json;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A character in auto-play on the fake game server, for the growth routines.
struct SoulFixture : chores::testing::ChoresFixture {
  // Answers the n-th request of a kind with the n-th answer; later ones get none.
  void Sequence(const std::string& key, std::vector<std::string> answers) {
    auto next = std::make_shared<size_t>(0);
    f.game.On(key, [key, next, answers = std::move(answers)](FakeGameServer& g,
                                                             const ReceivedRequest& r) {
      if (*next < answers.size()) g.SendToClient(r.client, g.Frame(key, answers[(*next)++]));
    });
  }
  // Closes the link when the n-th request of a kind arrives (counted from 1).
  void CloseAt(const std::string& key, size_t n) {
    auto seen = std::make_shared<size_t>(0);
    f.game.On(key, [n, seen](FakeGameServer& g, const ReceivedRequest&) {
      if (++*seen == n) g.CloseClients();
    });
  }
};

}  // namespace growth::testing
