// The reset follow-ups against the fake game server: the Town and Battle switches
// behind the router, stand-in Ghost and Despair_land switches that keep their
// answers as the real handlers do, on the virtual clock.

#include "engine/reset_follow_ups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/defeat_records.h"
#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "session/settings_access.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::LogLines;
using testing::SetTable;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int32_t kDespairKind = 24;  // Battle.BATTLE_TYPE_DESPAIR_LAND
// This is the Town.Enter reply for player 77, the own id set in ResetGame.
constexpr const char* kOwnEntry =
    "{'player_id':77,'at_y':1,'pet_id':0,'at_x':2,'nickname':'a','role_id':1,'level':1,"
    "'fashion_id':0,'weapon_id':0,'group_name':'g'}";
// This Start_battle reply lists no fighters on either side; the outcome comes only from the
// scripted Next_round push.
constexpr const char* kNoFighters =
    "{'battle_type':24,'battle_id':0,'attacker_player_ids':[],'defender_player_ids':[],"
    "'all_attacker_jobs':[],'all_defender_jobs':[],'attacker_groups':[],'defender_groups':[]}";

// Builds a Next_round push. In these tests status 1 is a win and 2 a loss, and the fight lasts
// now_round + 1 rounds. For example, {1, 9} is a win in 10 rounds.
std::string Round(int status, int now_round) {
  return "{'status':" + std::to_string(status) + ",'now_round':" + std::to_string(now_round) +
         ",'attacker_job_indexs':[],'defender_job_indexs':[],'results':[]}";
}

// Builds a Despair_land.Reset answer for map 40 with the rounds already spent on each of its three
// enemies. A 0 marks an enemy not yet beaten; for example, Reset(4, 0, 0) leads to fights with 402
// and 403 only.
std::string Reset(int r1, int r2, int r3) {
  return "{'map_id':40,'enemy_round1':" + std::to_string(r1) +
         ",'enemy_round2':" + std::to_string(r2) + ",'enemy_round3':" + std::to_string(r3) +
         ",'awards':[]}";
}

struct ResetGame {
  ResetGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    protocol::RegisterResponseHandler(
        "Ghost", [](session::GameSession& s, const std::string& action,
                    const protocol::JsonValue& answer, int) {
          if (action == "Reset_ghost_mission" || action == "Get_ghost_mission_list") {
            s.responses.shared_answer = answer;
          }
          if (action == "Clean") s.responses.shared_answer2 = answer;
        });
    protocol::RegisterResponseHandler("Despair_land",
                                      [](session::GameSession& s, const std::string& action,
                                         const protocol::JsonValue& answer, int) {
                                        if (action == "Reset") s.responses.shared_answer2 = answer;
                                      });
    session::GameSession& s = *g.session;
    s.player.player_id = 77;
    // Town 3 is home; the ghost reset answers with town 12, so the tests can see the trip there
    // and back.
    s.player.town_id = 3;
    s.player.fight_power = 1000;
    s.timers.last_keepalive = 2'000'000'000;  // no keep-alive in the way
    session::SetSettingInt(s.settings, "战斗速度", 6);
    SetTable("TownList", "{'12':[12,0,'幽城']}");
    SetTable("DespairLandMapList", "{'40':[40,0,'荒原',0,0,2]}");
    // Map 40's enemies in row order, with one of another map between them.
    SetTable("DespairLandEnemyList", "{'1':[401,40],'2':[999,41],'3':[402,40],'4':[403,40]}");
    // Map 40 is of type 2. The expected award counts match this row's last two numbers: 19 rounds
    // in all give three awards, 20 to 29 give two, and 30 gives one.
    SetTable("DespairLandMapTypeList", "{'2':[2,0,0,0,20,30]}");
    g.server.Reply("Town.Enter", "Town.Enter", kOwnEntry);
    g.server.Reply("Town.Leave", "Town.Leave", "{'player_id':77}");
    g.server.Reply("Ghost.Enter", "Ghost.Enter", "{}");
    g.server.Reply("Ghost.Get_ghost", "Ghost.Get_ghost", "{'ghost_id':1,'pos':0}");
    g.server.Reply("Ghost.Get_ghost_mission_list", "Ghost.Get_ghost_mission_list",
                   "{'enter_ghost_mission_num':1,'ghost_missions':[]}");
    g.server.Reply("Despair_land.Get_awards", "Despair_land.Get_awards", "{'index':0}");
    g.server.Reply("Battle.Start_battle", "Battle.Start_battle", kNoFighters);
  }
  // Handlers are registered globally, so every routed module is unregistered before the next
  // ResetGame registers its own.
  ~ResetGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }

  // Every fight ends in its first round with the next of `outcomes` (status, now_round).
  void ScriptBattles(std::vector<std::pair<int, int>> outcomes) {
    // The lambda is copied into the server, so the position in outcomes lives behind a shared
    // pointer that every copy advances. at() throws if more battles start than were scripted.
    auto next = std::make_shared<size_t>(0);
    g.server.On("Battle.Next_round", [outcomes, next](FakeGameServer& f, const ReceivedRequest&) {
      const auto& [status, round] = outcomes.at((*next)++);
      f.Push("Battle.Next_round", Round(status, round));
    });
  }

  // Collects the battle_id of each Start_battle request in order, and checks on the way that every
  // one is a Despair_land battle.
  std::vector<int> BattleIds() const {
    std::vector<int> ids;
    for (const ReceivedRequest& r : g.server.requests()) {
      if (r.Key() != "Battle.Start_battle") continue;
      EXPECT_EQ(protocol::JsonMemberInt(r.fields, "battle_type"), kDespairKind);
      ids.push_back(protocol::JsonMemberInt(r.fields, "battle_id"));
    }
    return ids;
  }

  ConnectedGame g;
  bool loaded = false;
};

TEST(ResetFollowUps, ShadowWorldCleansWhatIsLeft) {
  ResetGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  FakeGameServer& server = r.g.server;
  server.Reply("Ghost.Reset_ghost_mission", "Ghost.Reset_ghost_mission",
               "{'clean_shadow_num':3,'town_id':12}");
  std::vector<int64_t> clean_times;
  // Times each Clean on the virtual clock so that the pause between cleans can be checked.
  server.On("Ghost.Clean", [&](FakeGameServer& f, const ReceivedRequest&) {
    clean_times.push_back(r.g.Now());
    // The first clean finds a ghost, the second does not.
    f.Push("Ghost.Clean", clean_times.size() == 1 ? "{'result':0,'crystal_num':0}"
                                                  : "{'result':1,'crystal_num':2}");
  });
  s.player.is_reset_ghost_mission = 1;
  engine::RunResetFollowUps(s);

  // clean_shadow_num is 3, but the second Clean finds no ghost and ends the cleaning, so only two
  // Clean requests go out. The first Clean found a ghost, so Get_ghost follows it.
  EXPECT_EQ(server.RequestKeys(),
            (std::vector<std::string>{"Ghost.Reset_ghost_mission", "Town.Leave", "Ghost.Enter",
                                      "Ghost.Clean", "Ghost.Get_ghost", "Ghost.Clean", "Town.Enter",
                                      "Ghost.Get_ghost_mission_list"}));
  const std::vector<ReceivedRequest>& requests = server.requests();
  // Requests index 2 is Ghost.Enter, into town 12 from the reset answer; index 6 is Town.Enter,
  // back to home town 3.
  EXPECT_EQ(protocol::JsonMemberInt(requests[2].fields, "town_id"), 12);
  EXPECT_EQ(protocol::JsonMemberInt(requests[6].fields, "town_id"), 3);
  ASSERT_EQ(clean_times.size(), 2u);
  EXPECT_GE(clean_times[1] - clean_times[0], 1000) << "a 1-s wait after each clean";
  EXPECT_EQ(s.player.is_reset_ghost_mission, 0);
  EXPECT_EQ(LogLines(r.g.program.ui), std::vector<std::string>{"[影界]进入地图：幽城"});
}

TEST(ResetFollowUps, FlagsOtherThanOneOrNothingLeftToClean) {
  struct Case {
    const char* name;
    int flag;
    std::vector<std::string> keys;
    int flag_after;
  };
  // With clean_shadow_num 5 the reset leaves nothing to clean, so there is no town trip and no
  // Clean. Flags 2 and 0 send nothing and keep their value.
  const Case cases[] = {
      {"all five cleans done",
       1,
       {"Ghost.Reset_ghost_mission", "Town.Enter", "Ghost.Get_ghost_mission_list"},
       0},
      {"flag 2", 2, {}, 2},
      {"flag 0", 0, {}, 0},
  };
  for (const Case& c : cases) {
    ResetGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    session::GameSession& s = *r.g.session;
    r.g.server.Reply("Ghost.Reset_ghost_mission", "Ghost.Reset_ghost_mission",
                     "{'clean_shadow_num':5,'town_id':12}");
    s.player.is_reset_ghost_mission = c.flag;
    // For flag 1 the Despair_land flag is set to 0, so only the ghost reset runs. For 2 and 0 both
    // flags share the value and must both come back unchanged.
    s.player.is_reset_despair_land = c.flag == 1 ? 0 : c.flag;
    engine::RunResetFollowUps(s);
    EXPECT_EQ(r.g.server.RequestKeys(), c.keys) << c.name;
    EXPECT_EQ(s.player.is_reset_ghost_mission, c.flag_after) << c.name;
    EXPECT_EQ(s.player.is_reset_despair_land, c.flag == 1 ? 0 : c.flag) << c.name;
  }
}

TEST(ResetFollowUps, DespairLandFightsTheEnemiesNotYetBeatenAndTakesTheAwards) {
  ResetGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  // The first enemy took 4 rounds before; 402 is lost once, then won in 10
  // rounds; 403 is won in 6: 20 rounds in all, two awards.
  r.g.server.Reply("Despair_land.Reset", "Despair_land.Reset", Reset(4, 0, 0));
  // The three outcomes are 402 lost in round 0, 402 won with now_round 9 (10 rounds), and 403 won
  // with now_round 5 (6 rounds). With the earlier 4, that makes 20 rounds, which gives two awards.
  r.ScriptBattles({{2, 0}, {1, 9}, {1, 5}});
  const size_t defeats = s.defeats.size();
  s.player.is_reset_despair_land = 1;
  engine::RunResetFollowUps(s);

  EXPECT_EQ(
      r.g.server.RequestKeys(),
      (std::vector<std::string>{"Despair_land.Reset", "Battle.Start_battle", "Battle.Next_round",
                                "Battle.Start_battle", "Battle.Next_round", "Battle.Start_battle",
                                "Battle.Next_round", "Despair_land.Get_awards",
                                "Despair_land.Get_awards", "Town.Enter"}));
  // 401 already has 4 rounds, so it is skipped; 402 is fought twice because of its first loss.
  EXPECT_EQ(r.BattleIds(), (std::vector<int>{402, 402, 403}));
  EXPECT_EQ(s.player.is_reset_despair_land, 0);
  // The loss on 402 is followed by a win, so no defeat record is added.
  EXPECT_EQ(s.defeats.size(), defeats) << "a loss followed by a win is no defeat";
  std::vector<std::string> tagged;
  for (const std::string& line : LogLines(r.g.program.ui)) {
    if (line.rfind("[绝望之地]", 0) == 0) tagged.push_back(line);
  }
  EXPECT_EQ(tagged,
            (std::vector<std::string>{"[绝望之地]进入:荒原", "[绝望之地]挑战", "[绝望之地]挑战",
                                      "[绝望之地]挑战", "[绝望之地]领奖", "[绝望之地]领奖"}));
}

TEST(ResetFollowUps, DespairLandWithoutAFightCountsAsWon) {
  // Every enemy already beaten; a lost battle earlier in the session must
  // neither withhold the awards nor add a defeat record.
  struct Case {
    int r1, r2, r3;
    int awards;
  };
  // Round totals are 19, 20, 29 and 30, giving 3, 2, 2 and 1 award requests, with no battle since
  // every enemy has a nonzero count.
  const Case cases[] = {{4, 7, 8, 3}, {4, 8, 8, 2}, {9, 10, 10, 2}, {10, 10, 10, 1}};
  for (const Case& c : cases) {
    ResetGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    session::GameSession& s = *r.g.session;
    r.g.server.Reply("Despair_land.Reset", "Despair_land.Reset", Reset(c.r1, c.r2, c.r3));
    // Status 2 is left over from an earlier battle; it must not count as a loss here.
    s.battle.status = 2;
    const size_t defeats = s.defeats.size();
    s.player.is_reset_despair_land = 1;
    engine::RunResetFollowUps(s);
    std::vector<std::string> want{"Despair_land.Reset"};
    want.insert(want.end(), static_cast<size_t>(c.awards), "Despair_land.Get_awards");
    want.emplace_back("Town.Enter");
    const int total = c.r1 + c.r2 + c.r3;
    EXPECT_EQ(r.g.server.RequestKeys(), want) << total << " rounds";
    EXPECT_EQ(s.defeats.size(), defeats) << total << " rounds";
    EXPECT_EQ(s.player.is_reset_despair_land, 0);
  }
}

TEST(ResetFollowUps, DespairLandLostTwiceIsRecordedAndSkippedNextTime) {
  ResetGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  // All three enemies are unbeaten, and 401 is lost twice, so the run stops there: no awards, then
  // back to town.
  r.g.server.Reply("Despair_land.Reset", "Despair_land.Reset", Reset(0, 0, 0));
  r.ScriptBattles({{2, 0}, {2, 1}});
  const size_t defeats = s.defeats.size();
  s.player.is_reset_despair_land = 1;
  engine::RunResetFollowUps(s);
  EXPECT_EQ(
      r.g.server.RequestKeys(),
      (std::vector<std::string>{"Despair_land.Reset", "Battle.Start_battle", "Battle.Next_round",
                                "Battle.Start_battle", "Battle.Next_round", "Town.Enter"}));
  EXPECT_EQ(r.BattleIds(), (std::vector<int>{401, 401}));
  ASSERT_EQ(s.defeats.size(), defeats + 1);
  EXPECT_EQ(s.defeats.back().kind, kDespairKind);
  // The defeat is stored with id_a -1 and the map id 40 in id_b, together with the fight power of
  // 1000 at the time of the loss.
  EXPECT_EQ(s.defeats.back().id_a, -1);
  EXPECT_EQ(s.defeats.back().id_b, 40);
  EXPECT_EQ(s.defeats.back().fight_power, 1000);
  EXPECT_EQ(s.player.is_reset_despair_land, 0);

  // The next reset of the map, with the fight power not grown enough.
  const size_t before = r.g.server.requests().size();
  // The fight power has risen from 1000 to 1050, and the recorded defeat still makes the next
  // reset skip every fight.
  s.player.fight_power = 1050;
  s.player.is_reset_despair_land = 1;
  engine::RunResetFollowUps(s);
  std::vector<std::string> keys = r.g.server.RequestKeys();
  keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(before));
  // Only the new requests are compared, with the first run's requests cut off: Reset and
  // Town.Enter, with no battle and no awards.
  EXPECT_EQ(keys, (std::vector<std::string>{"Despair_land.Reset", "Town.Enter"}));
  EXPECT_EQ(s.defeats.size(), defeats + 1);
  EXPECT_EQ(s.player.is_reset_despair_land, 0);
}

}  // namespace
}  // namespace handlers
