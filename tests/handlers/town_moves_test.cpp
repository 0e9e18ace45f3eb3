// Town moves against the fake game server, with the Town switch behind the router.

#include "engine/town_moves.h"

#include <gtest/gtest.h>

#include "handlers/register_handlers.h"
#include "link/definition_loader.h"
#include "link/router.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing_support::ConnectedGame;

constexpr const char* kOwnEntry =
    "{'player_id':77,'at_y':1,'pet_id':0,'at_x':2,'nickname':'a','role_id':1,'level':1,"
    "'fashion_id':0,'weapon_id':0,'group_name':'g'}";
constexpr const char* kOtherEntry =
    "{'player_id':78,'at_y':1,'pet_id':0,'at_x':2,'nickname':'b','role_id':1,'level':1,"
    "'fashion_id':0,'weapon_id':0,'group_name':'g'}";

struct TownGame {
  // Loads the protocol and registers the handlers so a Town answer reaches the town switch; player
  // 77 in town 1 gives the own entry an id to match and a town to keep or replace.
  TownGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    g.session->player.player_id = 77;
    g.session->player.town_id = 1;
    g.session->run_state.in_town = 1;
  }
  // Unregistering every routed module keeps these handlers from reaching later tests.
  ~TownGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  ConnectedGame g;
  bool loaded = false;
};

TEST(TownMoves, EnterSetsTheTownOnlyForTheOwnEntry) {
  struct Case {
    const char* name;
    const char* answer;  // null: no answer
    int32_t town;
    int in_town;
  };
  const Case cases[] = {
      {"own entry", kOwnEntry, 9, 1},
      {"someone else's entry", kOtherEntry, 1, 0},
      {"no answer", nullptr, 1, 0},
  };
  for (const Case& c : cases) {
    TownGame t;
    ASSERT_TRUE(t.loaded && t.g.connected);
    t.g.session->run_state.in_town = 0;
    if (c.answer) t.g.server.Reply("Town.Enter", "Town.Enter", c.answer);
    // RequestTownEnter returns 1 whenever the request went out, even with no answer or someone
    // else's entry; only the own entry moves the player to town 9 and sets in_town.
    EXPECT_EQ(engine::RequestTownEnter(*t.g.session, 9), 1) << c.name;
    EXPECT_EQ(t.g.session->player.town_id, c.town) << c.name;
    EXPECT_EQ(t.g.session->run_state.in_town, c.in_town) << c.name;
    // Every case sends exactly one request, carrying town_id 9.
    ASSERT_EQ(t.g.server.requests().size(), 1u);
    EXPECT_EQ(protocol::JsonMemberInt(t.g.server.requests()[0].fields, "town_id"), 9);
  }
}

TEST(TownMoves, LeaveWaitsTwoSecondsAndClearsTheFlagWhenSent) {
  TownGame t;
  ASSERT_TRUE(t.loaded && t.g.connected);
  const int64_t before = t.g.Now();
  EXPECT_EQ(engine::RequestTownLeave(*t.g.session), 1);
  const int64_t waited = t.g.Now() - before;
  // The leave waits about two seconds, between 1000 and 3000 ms, and in_town is cleared once the
  // request is sent.
  EXPECT_GE(waited, 1000);
  EXPECT_LT(waited, 3000) << "not the default 5 s";
  EXPECT_EQ(t.g.session->run_state.in_town, 0);
  EXPECT_EQ(t.g.server.RequestKeys(), std::vector<std::string>{"Town.Leave"});

  // Refused on a lost link: the flag stays.
  t.g.session->run_state.in_town = 1;
  // With state 4 both senders return 0, and neither in_town nor town_id changes.
  t.g.session->state = 4;
  EXPECT_EQ(engine::RequestTownLeave(*t.g.session), 0);
  EXPECT_EQ(engine::RequestTownEnter(*t.g.session, 5), 0);
  EXPECT_EQ(t.g.session->run_state.in_town, 1);
  EXPECT_EQ(t.g.session->player.town_id, 1);
}

}  // namespace
}  // namespace handlers
