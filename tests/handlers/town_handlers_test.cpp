/*
 * Checks the town response handler: which player, group, run-state and shared-answer records each
 * action writes, and how Get_players fills the ice and fire player maps. The first test runs a
 * table of actions through HandlerProgram::RunCases with Prepare setting the own id, a known
 * position and a group name; each case lists the record changes it expects. The second feeds one
 * player list under three battlefield states and checks whether the known entries gain nickname
 * and position.
 */
#include "handlers/town_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

// Above 2^53, so its neighbour 9007199254740992 is the same double; the handler has to compare ids
// exactly.
constexpr int64_t kOwnId = 9007199254740993;

// A non-default position and group name, so a handler that overwrites them shows in the records.
void Prepare(session::GameSession& s) {
  s.player.player_id = kOwnId;
  s.player.at_x = 1;
  s.player.at_y = 2;
  s.group.group_name = "旧帮";
}

TEST(TownHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"own entry",
       "Enter",
       "{'player_id':9007199254740993,'group_name':'青龙帮','at_x':300,'at_y':-20,'nickname':'x'}",
       [](Records& r) {
         // Only an entry with the own id sets in_town, the group name and the position, and marks
         // the answer received.
         r.answered = 1;
         r.run_state.in_town = 1;
         r.group.group_name = "青龙帮";
         r.player.at_x = 300;
         r.player.at_y = -20;
       },
       {}},
      // One apart: equal as doubles, but another player.
      {"entry of the neighbouring id",
       "Enter",
       "{'player_id':9007199254740992,'group_name':'g','at_x':3,'at_y':4}",
       nullptr,
       {}},
      {"entry without members", "Enter", "{}", nullptr, {}},
      {"npcs talked",
       "Get_npc_talked",
       "{'npcs':[{'town_npc_id':7}]}",
       [](Records& r) { r.shared_answer = "{\"npcs\":[{\"town_npc_id\":7}]}"; },
       {}},
      {"players",
       "Get_players",
       "{'players':[]}",
       [](Records& r) { r.shared_answer = "{\"players\":[]}"; },
       {}},
      {"own move",
       "Move",
       "{'player_id':9007199254740993,'from_x':1,'from_y':2,'to_x':50,'to_y':60}",
       [](Records& r) {
         // Only the destination is kept; the same move by player 5 below changes nothing.
         r.player.at_x = 50;
         r.player.at_y = 60;
       },
       {}},
      {"another player's move", "Move", "{'player_id':5,'to_x':50,'to_y':60}", nullptr, {}},
      {"npc talk", "Npc_talk", "{}", nullptr, {}},
      {"leave", "Leave", "{'player_id':9007199254740993}", nullptr, {}},
      {"action in other case", "enter", "{'player_id':9007199254740993,'at_x':9}", nullptr, {}},
  };
  // The lowercase "enter" case shows action names are matched exactly; Leave, even for the own id,
  // and Npc_talk change nothing.
  h.RunCases(HandleTownResponse, cases, Prepare);
}

TEST(TownHandlers, MapPlayersAreSetOnTheBattlefieldOnlyWhileARoundRuns) {
  struct Case {
    const char* name;
    int window;
    int match_ok;
    bool placed;
  };
  // Entries are filled only with window 0 and match_ok 1; window -1 or match_ok 0 leaves both maps
  // as given.
  const Case cases[] = {
      {"round running", 0, 1, true},
      {"not matched", 0, 0, false},
      {"window closed", -1, 1, false},
  };
  const char* kPlayers =
      "{'players':[{'player_id':5,'nickname':'甲','at_x':10,'at_y':11},"
      "{'player_id':9007199254740993,'nickname':'乙','at_x':20,'at_y':21},"
      "{'player_id':77,'nickname':'丙','at_x':30,'at_y':31}]}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerProgram h;
    session::IceFireBlock& block = h.Session().events.ice_fire;
    block.window = c.window;
    block.match_ok = c.match_ok;
    // Each map holds one player keyed by id; only those keys gain nickname, at_x and at_y, so
    // player 77 from the list is added to neither.
    block.ice_players = Answer("{'5':{'pid':5,'level':3}}");
    block.fire_players = Answer("{'9007199254740993':{'pid':9007199254740993}}");
    HandleTownResponse(h.Session(), "Get_players", Answer(kPlayers));
    if (c.placed) {
      EXPECT_EQ(protocol::JsonToText(block.ice_players),
                R"({"5":{"pid":5,"level":3,"nickname":"甲","at_x":10,"at_y":11}})");
      EXPECT_EQ(
          protocol::JsonToText(block.fire_players),
          R"({"9007199254740993":{"pid":9007199254740993,"nickname":"乙","at_x":20,"at_y":21}})");
    } else {
      EXPECT_EQ(protocol::JsonToText(block.ice_players), R"({"5":{"pid":5,"level":3}})");
      EXPECT_EQ(protocol::JsonToText(block.fire_players),
                R"({"9007199254740993":{"pid":9007199254740993}})");
    }
    // The full list of three players is stored in the shared answer whatever the battlefield
    // state.
    EXPECT_EQ(protocol::JsonArrayLength(
                  protocol::JsonGetMember(h.Session().responses.shared_answer, "players")),
              3);
  }
}

}  // namespace
}  // namespace handlers
