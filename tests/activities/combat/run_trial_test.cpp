/*
 * Drives RunTrial, the tower routine, against a fake game server. Base builds the tower state the
 * server reports (highest layer key, highest enemy order, resets left), Known seeds the session
 * with an earlier report, and Play scripts every answer with fights ending on one status. The
 * tests check the pass the routine makes: fighting the next enemy, climbing while wins advance the
 * tower, or resetting and sweeping a layer when losses pile up or the next layer is out of reach.
 * They also check the loss counter trial_fights it leaves behind.
 */
#include "activities/combat/run_trial.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/combat/stage_fixture.h"
#include "session/settings_access.h"

namespace combat {
namespace {

using testing::Json;
using testing::StageFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Resets default to 0, which several cases use to show that no sweep happens without resets.
std::string Base(int layer, int enemy, int resets = 0) {
  return "{'max_layer_key':" + std::to_string(layer) +
         ",'max_enemy_order':" + std::to_string(enemy) +
         ",'left_refresh_times':" + std::to_string(resets) + "}";
}

// Three layers; the third needs level 200.
void Arm(StageFixture& a) {
  a.SetFeature("试炼", 30);
  a.Setting("自动试炼", true);
  // Rows read as trial id, layer name, a zero and the level needed. Battles and tower requests
  // carry the trial id, 101 to 103.
  a.Table("TrialList",
          "{'10010':[101,'青铜层',0,1],'20010':[102,'白银层',0,30],'30010':[103,'黄金层',0,200]}");
}

// The tower as the server keeps it (`base` for every Get_base_info), fights ending with
// `status`.
void Play(StageFixture& a, const std::string& base, int status) {
  a.Answer("Trial.Get_base_info", base);
  a.Answer("Trial.Get_trial_info", "{'enemy_order':0}");
  a.Answer("Trial.Refresh", "{}");
  a.Answer("Trial.Auto", "{'enemys':[]}");
  a.Answer("Battle.Start_battle", a.StartBattle());
  a.Battles(status);
}

// What the session knew before the run: the last Get_base_info.
void Known(StageFixture& a, const std::string& base) {
  // With this stored answer the run starts without asking Get_base_info, and the resets are copied
  // into the counter that the run checks.
  a.S().responses.trial_info = Json(base);
  a.S().counters.trial_refreshes = static_cast<int32_t>(
      protocol::JsonMemberInt(a.S().responses.trial_info, "left_refresh_times"));
}

TEST(RunTrial, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(StageFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](StageFixture& a) { a.S().state = 2; }},
      {"locked", [](StageFixture& a) { a.SetFeature("试炼", 51); }},
      {"a timed event due", [](StageFixture& a) { a.DueEvent(); }},
      {"setting off", [](StageFixture& a) { a.Setting("自动试炼", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Base(10010, 0), 2);
    c.close(a);
    RunTrial(a.s);
    EXPECT_TRUE(a.f.game.RequestKeys().empty());
  }
}

// The stage shown is the enemy order + 2, so order 3 shows stage 5. At order 9, stage 1 of the
// next layer is fought if the player's level reaches it. Otherwise, or after three losses, the run
// resets and sweeps, which needs more than 3 resets, or ingot resets with more than 10 ingots.
// After losses it sweeps the previous layer up to order 5 and the current one from order 6. 试练副本
// counts only if it names a lower layer.
TEST(RunTrial, OnePassFightsOrSweepsByTheTowerAndTheLosses) {
  struct Case {
    const char* name;
    std::string known;  // empty: nothing known yet
    int losses;
    std::function<void(StageFixture&)> set;
    std::vector<std::string> requests;
    std::vector<int64_t> trial_ids;  // of Get_trial_info, Refresh, Auto and battles in order
    std::vector<std::string> lines;
    int losses_after;
  };
  const std::vector<std::string> fight = {"Trial.Get_trial_info", "Battle.Start_battle",
                                          "Battle.Start_ready", "Battle.Next_round"};
  const std::vector<std::string> sweep = {"Trial.Get_trial_info", "Trial.Refresh", "Trial.Auto",
                                          "Trial.Get_base_info"};
  const auto no_op = [](StageFixture&) {};
  const auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {"layer 0 read as the first",
       "",
       0,
       no_op,
       with({"Trial.Get_base_info"}, fight),
       {101, 101},
       {"[试练]挑战->青铜层,关卡:2"},
       1},
      {"order 3: stage 5",
       Base(20010, 3),
       0,
       no_op,
       fight,
       {102, 102},
       {"[试练]挑战->白银层,关卡:5"},
       1},
      {"order 9, the next layer reachable",
       Base(10010, 9),
       0,
       no_op,
       with({"Trial.Get_trial_info"}, fight),
       {102, 101, 102},
       {"[试练]挑战->白银层,关卡:1"},
       1},
      {"order 9, the next layer above the level",
       Base(20010, 9, 4),
       0,
       no_op,
       sweep,
       {102, 102, 102},
       {"[试练]重置成功", "[试练]自动修炼->白银层", "[试练]自动挑战完成;"},
       0},
      {"order 9, no next layer, no resets", Base(30010, 9, 0), 0, no_op, {}, {}, {}, 0},
      {"order 9, reachable, three losses",
       Base(10010, 9, 4),
       3,
       no_op,
       with({"Trial.Get_trial_info"}, sweep),
       {102, 101, 101, 101},
       {"[试练]重置成功", "[试练]自动试练->青铜层", "[试练]自动挑战完成;"},
       3},
      {"three losses, 3 resets", Base(20010, 6, 3), 3, no_op, {}, {}, {}, 3},
      {"three losses, 3 resets, ingot reset with 11 ingots",
       Base(20010, 6, 3),
       3,
       [](StageFixture& a) {
         a.Setting("试练元宝重置", true);
         a.S().player.ingot = 11;
       },
       sweep,
       {102, 102, 102},
       {"[试练]重置成功", "[试练]自动修炼->白银层", "[试练]自动挑战完成;"},
       3},
      {"three losses, 3 resets, ingot reset with 10 ingots",
       Base(20010, 6, 3),
       3,
       [](StageFixture& a) {
         a.Setting("试练元宝重置", true);
         a.S().player.ingot = 10;
       },
       {},
       {},
       {},
       3},
      {"three losses, order 5: the previous layer",
       Base(20010, 5, 4),
       3,
       no_op,
       sweep,
       {101, 101, 101},
       {"[试练]重置成功", "[试练]自动修炼->青铜层", "[试练]自动挑战完成;"},
       3},
      {"three losses, order 6: this layer",
       Base(20010, 6, 4),
       3,
       no_op,
       sweep,
       {102, 102, 102},
       {"[试练]重置成功", "[试练]自动修炼->白银层", "[试练]自动挑战完成;"},
       3},
      {"three losses on the first layer: that layer",
       Base(10010, 2, 4),
       3,
       no_op,
       sweep,
       {101, 101, 101},
       {"[试练]重置成功", "[试练]自动修炼->青铜层", "[试练]自动挑战完成;"},
       3},
      {"试练副本 at the highest layer ignored",
       Base(20010, 9, 4),
       3,
       [](StageFixture& a) { session::SetSettingInt(a.S().settings, "试练副本", 20010); },
       sweep,
       {102, 102, 102},
       {"[试练]重置成功", "[试练]自动修炼->白银层", "[试练]自动挑战完成;"},
       3},
      {"试练副本 above it ignored",
       Base(20010, 9, 4),
       3,
       [](StageFixture& a) { session::SetSettingInt(a.S().settings, "试练副本", 30010); },
       sweep,
       {102, 102, 102},
       {"[试练]重置成功", "[试练]自动修炼->白银层", "[试练]自动挑战完成;"},
       3},
      {"试练副本 below it taken",
       Base(20010, 9, 4),
       3,
       [](StageFixture& a) { session::SetSettingInt(a.S().settings, "试练副本", 10010); },
       sweep,
       {101, 101, 101},
       {"[试练]重置成功", "[试练]自动修炼->青铜层", "[试练]自动挑战完成;"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    // With nothing known, the server's first answer is Base(0, 0), and the first case shows that
    // layer 0 is read as the first layer.
    const std::string base = c.known.empty() ? Base(0, 0) : c.known;
    Play(a, base, 2);
    if (!c.known.empty()) Known(a, c.known);
    // The loss counter as the run finds it. A lost fight (status 2) raises it, and a sweep leaves
    // it as it was.
    a.S().counters.trial_fights = c.losses;
    c.set(a);

    RunTrial(a.s);

    EXPECT_EQ(a.Requests(), c.requests);
    // Gathers tower-request trial ids and battle ids in sending order into one list, so a case can
    // check which layer each step used. Every battle must be of type 9.
    std::vector<int64_t> ids;
    for (const auto& r : a.f.game.requests()) {
      const std::string key = r.Key();
      if (key == "Trial.Get_trial_info" || key == "Trial.Refresh" || key == "Trial.Auto") {
        ids.push_back(protocol::JsonMemberInt64(r.fields, "trial_id"));
      }
      if (key == "Battle.Start_battle") {
        EXPECT_EQ(protocol::JsonMemberInt(r.fields, "battle_type"), 9);
        ids.push_back(protocol::JsonMemberInt64(r.fields, "battle_id"));
      }
    }
    EXPECT_EQ(ids, c.trial_ids);
    EXPECT_EQ(a.Lines({"[试练]"}), c.lines);
    EXPECT_EQ(a.S().counters.trial_fights, c.losses_after);
  }
}

// Fights are won (status 1) until the fourth, which is lost. After each win the server reports
// order 7 + fights: 8, 9, then 10, which is read as the next layer's order 1. The stages therefore
// go 9, 10, then the second layer's stage 1 and stage 3. Only the three wins are followed by
// Get_base_info.
TEST(RunTrial, WinsClimbInOnePassUntilTheFirstLoss) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Known(a, Base(10010, 7));
  a.S().counters.trial_fights = 2;
  a.Answer("Trial.Get_trial_info", "{'enemy_order':0}");
  a.Answer("Battle.Start_battle", a.StartBattle());
  a.Ready();
  // Each win beats the next enemy; the fourth fight is lost.
  int fights = 0;
  a.f.game.On("Battle.Start_battle", [&](FakeGameServer&, const ReceivedRequest&) { ++fights; });
  a.f.game.On("Battle.Next_round", [&](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Battle.Next_round", StageFixture::Round(fights < 4 ? 1 : 2)));
  });
  a.f.game.On("Trial.Get_base_info", [&](FakeGameServer& g, const ReceivedRequest& r) {
    const int order = 7 + fights;  // 8, 9, then the next layer's first
    g.SendToClient(r.client, g.Frame("Trial.Get_base_info",
                                     order <= 9 ? Base(10010, order) : Base(20010, order - 9)));
  });

  RunTrial(a.s);

  EXPECT_EQ(a.Lines({"[试练]"}),
            (std::vector<std::string>{"[试练]挑战->青铜层,关卡:9", "[试练]挑战->青铜层,关卡:10",
                                      "[试练]挑战->白银层,关卡:1", "[试练]挑战->白银层,关卡:3"}));
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"),
            (std::vector<int64_t>{101, 101, 102, 102}));
  EXPECT_EQ(a.Count("Trial.Get_base_info"), 3u);
  EXPECT_EQ(a.S().counters.trial_fights, 1) << "the wins reset the losses, the last loss counts";
}

// The fight is won, but the server still reports order 4 of the same layer. The pass stops after
// that one battle and its base info, and the win still clears the two earlier losses.
TEST(RunTrial, AWinThatDoesNotAdvanceTheTowerEndsThePass) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a, Base(20010, 4), 1);
  Known(a, Base(20010, 4));
  a.S().counters.trial_fights = 2;
  RunTrial(a.s);
  EXPECT_EQ(a.Count("Battle.Start_battle"), 1u);
  EXPECT_EQ(a.Requests().back(), "Trial.Get_base_info");
  EXPECT_EQ(a.S().counters.trial_fights, 0);
}

// Every fight is won; after the n-th the server reports `reported(n)`. A server that
// never stops is cut off after 100 fights, so that a run without a bound ends too.
TEST(RunTrial, WinsClimbOnlyWhileTheTowerStrictlyAdvancesAndNoFurtherThanItsEnemies) {
  struct Case {
    const char* name;
    std::string known;
    std::function<std::string(int)> reported;
    size_t fights;
  };
  // Alternating 4 and 3 stops at the first report that is not above the last one, after 2 fights.
  // Dropping to a lower layer stops after 1 fight. A tower that always reports one order further
  // stops at 27, three layers of nine orders each, well before the 100-fight cutoff.
  const Case cases[] = {
      {"back and forth: 4, 3, 4, 3 …", Base(20010, 3),
       [](int n) { return Base(20010, n % 2 == 1 ? 4 : 3); }, 2},
      {"back to the layer below", Base(20010, 8), [](int) { return Base(10010, 9); }, 1},
      {"forever one enemy further: the tower's 27 enemies", Base(10010, 0),
       [](int n) { return Base(10010, n); }, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Known(a, c.known);
    a.Answer("Trial.Get_trial_info", "{'enemy_order':0}");
    a.Answer("Battle.Start_battle", a.StartBattle());
    a.Ready();
    auto fights = std::make_shared<int>(0);
    a.f.game.On("Battle.Start_battle",
                [fights](FakeGameServer&, const ReceivedRequest&) { ++*fights; });
    // Every fight up to the 100th is won, so the cutoff matters only if the routine never stops on
    // its own.
    a.f.game.On("Battle.Next_round", [fights](FakeGameServer& g, const ReceivedRequest& r) {
      g.SendToClient(r.client,
                     g.Frame("Battle.Next_round", StageFixture::Round(*fights < 100 ? 1 : 2)));
    });
    a.f.game.On("Trial.Get_base_info",
                [fights, reported = c.reported](FakeGameServer& g, const ReceivedRequest& r) {
                  g.SendToClient(r.client, g.Frame("Trial.Get_base_info", reported(*fights)));
                });

    RunTrial(a.s);

    EXPECT_EQ(a.Count("Battle.Start_battle"), c.fights);
    EXPECT_EQ(a.Count("Trial.Get_base_info"), c.fights);
    EXPECT_EQ(a.S().counters.trial_fights, 0);
  }
}

// The session is lost at Battle.Start_ready of the stage 6 fight. The routine sends no
// Get_base_info, counts no loss, returns within 20,000 on the fixture clock and sends nothing
// after the loss.
TEST(RunTrial, ALostLinkOrANewLoginDuringTheFightEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a, Base(20010, 4), 1);
    Known(a, Base(20010, 4));
    const auto lost = testing::LoseSessionAt(a, "Battle.Start_ready", c);
    const int64_t before = a.Now();
    RunTrial(app::Program().session);
    EXPECT_EQ(a.Count("Trial.Get_base_info"), 0u);
    EXPECT_EQ(a.S().counters.trial_fights, 0);
    EXPECT_EQ(a.Lines({"[试练]"}), std::vector<std::string>{"[试练]挑战->白银层,关卡:6"});
    EXPECT_LT(a.Now() - before, 20'000);
    testing::ExpectNothingAfter(a, *lost);
  }
}

}  // namespace
}  // namespace combat
