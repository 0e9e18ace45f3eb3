#include "activities/combat/run_rabbit_treasure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "activities/combat/goblin_invitation.h"
#include "activities/combat/stage_fixture.h"
#include "session/settings_access.h"

namespace combat {
namespace {

using activities::testing::kOwnId;
using activities::testing::kRivalId;
using activities::testing::kTownId;
using testing::StageFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int kTreasureBattle = 21;

// The realm as the server keeps it: the player's stages (id, stars), the tries used
// and the stamina, which every won fight spends; the fights end as `outcomes` says,
// in order, and are won past its end.
struct Realm {
  std::vector<std::pair<int, int>> stages;
  int times = 0;
  int physical = 100;
  std::deque<int> outcomes;

  std::string Info() const {
    std::string list;
    for (const auto& [id, stars] : stages) {
      list += std::string(list.empty() ? "" : ",") + "{'id':" + std::to_string(id) +
              ",'stars':" + std::to_string(stars) + "}";
    }
    return "{'times':" + std::to_string(times) + ",'mission':[" + list + "]}";
  }
};

// Stages 5 to 8; stage 8 needs level 60. The player, level 60 with 100 stamina, has
// the login's one try until the first info.
void Arm(StageFixture& a) {
  a.SetFeature("宝藏秘境", 30);
  a.Setting("自动宝藏密境", true);
  session::SetSettingInt(a.S().settings, "宝藏密境开始体力", 40);
  session::SetSettingInt(a.S().settings, "宝藏密境预留体力", 5);
  session::SetSettingText(a.S().settings, "宝藏密境时间", "22:00");
  a.Table("RabbitTreasureList",
          "{'5':[5,'土豪兔',50],'6':[6,'富有东瀛天皇',52],'7':[7,'富有地藏王',55],"
          "'8':[8,'富有山贼老大',60]}");
  a.S().counters.rabbit_treasure_times = 1;
  a.S().player.physical = 100;
  a.S().player.fight_power = 5000;
}

void Play(StageFixture& a, const std::shared_ptr<Realm>& realm) {
  a.PlayTown();
  a.Ready();
  a.f.game.On("Rabbit_treasure.Info", [realm](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Rabbit_treasure.Info", realm->Info()));
  });
  a.Answer("Battle.Start_battle", a.StartBattle());
  a.f.game.On("Battle.Next_round", [realm](FakeGameServer& g, const ReceivedRequest& r) {
    int status = 1;
    if (!realm->outcomes.empty()) {
      status = realm->outcomes.front();
      realm->outcomes.pop_front();
    }
    if (status == 1) {
      ++realm->times;
      realm->physical -= 40;
      g.Push("Notify.Physical_change", "{'physical':" + std::to_string(realm->physical) + "}");
    }
    g.SendToClient(r.client, g.Frame("Battle.Next_round", StageFixture::Round(status)));
  });
}

std::shared_ptr<Realm> Start(StageFixture& a, Realm realm) {
  auto shared = std::make_shared<Realm>(std::move(realm));
  a.S().player.physical = shared->physical;
  Play(a, shared);
  return shared;
}

std::vector<int64_t> Fought(const StageFixture& a) {
  return a.Values("Battle.Start_battle", "battle_id");
}

TEST(RunRabbitTreasure, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(StageFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](StageFixture& a) { a.S().state = 2; }},
      {"locked", [](StageFixture& a) { a.SetFeature("宝藏秘境", 51); }},
      {"only a row named as the setting",
       [](StageFixture& a) {
         a.DropFeature("宝藏秘境");
         a.SetFeature("宝藏密境", 30);
       }},
      {"a timed event due", [](StageFixture& a) { a.DueEvent(); }},
      {"setting off", [](StageFixture& a) { a.Setting("自动宝藏密境", false); }},
      {"no tries left", [](StageFixture& a) { a.S().counters.rabbit_treasure_times = 0; }},
      {"a sweep running", [](StageFixture& a) { a.S().timers.sweep_countdown = 60; }},
      {"level 49", [](StageFixture& a) { a.S().player.level = 49; }},
      {"before the set time",
       [](StageFixture& a) {
         a.Setting("宝藏密境定时", true);
         a.LocalTime(21, 30);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Start(a, {});
    c.close(a);
    RunRabbitTreasure(a.s);
    EXPECT_TRUE(a.Requests().empty()) << ::testing::PrintToString(a.Requests());
  }
}

TEST(RunRabbitTreasure, TheStaminaAboveTheReservePaysFortyAFight) {
  struct Case {
    const char* name;
    int physical, extra, start, reserve;
    std::function<void(StageFixture&)> set;
    size_t fights;
  };
  const auto no_op = [](StageFixture&) {};
  const Case cases[] = {
      {"79 with reserve 5: one", 79, 0, 40, 5, no_op, 1},
      {"44 with reserve 5: none", 44, 0, 40, 5, no_op, 0},
      {"90 below a start of 100: none", 90, 0, 100, 0, no_op, 0},
      {"the extra stamina counts", 60, 25, 40, 5, no_op, 2},
      {"four paid, three tries", 200, 0, 40, 5, no_op, 3},
      {"at the set time", 79, 0, 40, 5,
       [](StageFixture& a) {
         a.Setting("宝藏密境定时", true);
         a.LocalTime(22, 0);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Start(a, {.physical = c.physical});
    a.S().player.extra_physical = c.extra;
    session::SetSettingInt(a.S().settings, "宝藏密境开始体力", c.start);
    session::SetSettingInt(a.S().settings, "宝藏密境预留体力", c.reserve);
    c.set(a);

    RunRabbitTreasure(a.s);

    // An empty list: stage 5, one win a turn.
    EXPECT_EQ(Fought(a), std::vector<int64_t>(c.fights, 5));
    EXPECT_EQ(a.Lines({"[宝藏密境]"}),
              std::vector<std::string>(c.fights, "[宝藏密境]挑战：土豪兔"));
    if (c.fights == 0) {
      EXPECT_TRUE(a.Requests().empty());
    } else {
      EXPECT_EQ(a.Requests().front(), "Rabbit_treasure.Info");
      EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"),
                std::vector<int64_t>(c.fights, kTreasureBattle));
      EXPECT_EQ(a.Count("Battle.Start_ready"), 0u) << "no readiness wait";
    }
  }
}

TEST(RunRabbitTreasure, TheChosenStageIsFoughtAgainWhileTriesAndStaminaLast) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingInt(a.S().settings, "宝藏密境副本", 6);
  Start(a, {.stages = {{5, 3}, {6, 2}, {7, 0}}, .physical = 130});

  RunRabbitTreasure(a.s);

  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Rabbit_treasure.Info", "Battle.Start_battle",
                                                    "Battle.Next_round", "Battle.Start_battle",
                                                    "Battle.Next_round", "Battle.Start_battle",
                                                    "Battle.Next_round", "Rabbit_treasure.Info"}));
  EXPECT_EQ(Fought(a), (std::vector<int64_t>{6, 6, 6}));
  EXPECT_EQ(a.Lines({"[宝藏密境]"}), std::vector<std::string>(3, "[宝藏密境]挑战：富有东瀛天皇"));
  EXPECT_EQ(a.S().counters.rabbit_treasure_times, 0);
}

TEST(RunRabbitTreasure, AChosenStageMissingUnstarredOrHeldBackIsNotFought) {
  struct Case {
    const char* name;
    int chosen;
    bool held_back;
  };
  const Case cases[] = {
      {"not among the player's stages", 9, false},
      {"without stars", 7, false},
      {"in the defeat record", 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    session::SetSettingInt(a.S().settings, "宝藏密境副本", c.chosen);
    Start(a, {.stages = {{5, 3}, {6, 2}, {7, 0}}, .physical = 79});
    if (c.held_back) a.S().defeats.push_back({kTreasureBattle, 6, 5000, -1});

    RunRabbitTreasure(a.s);

    // Only the next stage's turn fights: stage 8, whose level the player has.
    EXPECT_EQ(Fought(a), std::vector<int64_t>{8});
    EXPECT_EQ(a.Count("Rabbit_treasure.Info"), 1u);
  }
}

TEST(RunRabbitTreasure, TheNextStageIsTheOneAfterTheLastListedThatTheLevelAllows) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> stages;
    int level;
    int64_t fought;
    const char* line;
  };
  const Case cases[] = {
      {"no stage yet", {}, 60, 5, "[宝藏密境]挑战：土豪兔"},
      {"after 7, stage 8 needs 60, level 55",
       {{5, 3}, {6, 3}, {7, 1}},
       55,
       7,
       "[宝藏密境]挑战：富有地藏王"},
      {"after 7, level 60", {{5, 3}, {6, 3}, {7, 1}}, 60, 8, "[宝藏密境]挑战：富有山贼老大"},
      {"after 8, no stage 9",
       {{5, 3}, {6, 3}, {7, 3}, {8, 1}},
       60,
       8,
       "[宝藏密境]挑战：富有山贼老大"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().player.level = c.level;
    Start(a, {.stages = c.stages, .physical = 79});

    RunRabbitTreasure(a.s);

    EXPECT_EQ(Fought(a), std::vector<int64_t>{c.fought});
    EXPECT_EQ(a.Lines({"[宝藏密境]"}), std::vector<std::string>{c.line});
    EXPECT_EQ(a.S().counters.rabbit_treasure_times, 2);
  }
}

// Stage 8 lost three times goes into the defeat record and the cleared stages are
// fought from the top: 7 lost three times too, then 6 won twice. The next turn finds
// 8 and 7 held back, and with 7 on top the walk never reaches 6 or 5 again.
TEST(RunRabbitTreasure, ThreeLossesHoldAStageBackAndTheWalkTurnsToTheOneBelow) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Start(a, {.stages = {{5, 3}, {6, 3}, {7, 3}}, .physical = 200, .outcomes = {2, 2, 2, 2, 2, 2}});

  RunRabbitTreasure(a.s);

  EXPECT_EQ(Fought(a), (std::vector<int64_t>{8, 8, 8, 7, 7, 7, 6, 6}));
  const std::vector<session::DefeatRecord> defeats(a.S().defeats.end() - 2, a.S().defeats.end());
  EXPECT_EQ(defeats, (std::vector<session::DefeatRecord>{{kTreasureBattle, 8, 5000, -1},
                                                         {kTreasureBattle, 7, 5000, -1}}));
  EXPECT_EQ(a.Lines({"[战斗]加入"}),
            std::vector<std::string>(2, "[战斗]加入战败记录，等战力提升5%后再战"));
  EXPECT_EQ(a.Count("Rabbit_treasure.Info"), 2u);
  EXPECT_EQ(a.Requests().back(), "Rabbit_treasure.Info");
  EXPECT_EQ(a.S().counters.rabbit_treasure_times, 1);
}

// The chosen stage lost three times is held back; the same pass goes on with the next
// stage (8, lost three times too) and then the cleared stages from the top (7, won
// while the stamina lasts).
TEST(RunRabbitTreasure, AfterTheChosenStageThePassGoesOnWithTheNextAndTheClearedStages) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingInt(a.S().settings, "宝藏密境副本", 6);
  Start(a, {.stages = {{5, 3}, {6, 3}, {7, 1}}, .physical = 100, .outcomes = {2, 2, 2, 2, 2, 2}});

  RunRabbitTreasure(a.s);

  EXPECT_EQ(Fought(a), (std::vector<int64_t>{6, 6, 6, 8, 8, 8, 7, 7}));
  const std::vector<session::DefeatRecord> defeats(a.S().defeats.end() - 2, a.S().defeats.end());
  EXPECT_EQ(defeats, (std::vector<session::DefeatRecord>{{kTreasureBattle, 6, 5000, -1},
                                                         {kTreasureBattle, 8, 5000, -1}}));
  EXPECT_EQ(a.S().counters.rabbit_treasure_times, 1);
}

// Tries used counted below zero would leave eight tries; the day has three.
TEST(RunRabbitTreasure, ARunWinsNoMoreThanTheDaysThreeTries) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingInt(a.S().settings, "宝藏密境副本", 6);
  Start(a, {.stages = {{5, 3}, {6, 2}}, .times = -5, .physical = 1000});

  RunRabbitTreasure(a.s);

  EXPECT_EQ(Fought(a), (std::vector<int64_t>{6, 6, 6}));
  EXPECT_EQ(a.Count("Rabbit_treasure.Info"), 2u);
}

// The stamina is the server's word: turns that fight nothing must not each cost a
// walk of the stages.
TEST(RunRabbitTreasure, AHugeStaminaWithEveryStageHeldBackEndsAtOnce) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  session::SetSettingInt(a.S().settings, "宝藏密境副本", 5);
  Start(a, {.stages = {{5, 3}}, .physical = std::numeric_limits<int32_t>::max()});
  a.S().player.extra_physical = std::numeric_limits<int32_t>::max();
  for (int stage : {5, 6}) a.S().defeats.push_back({kTreasureBattle, stage, 5000, -1});
  const auto before = std::chrono::steady_clock::now();

  RunRabbitTreasure(a.s);

  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Rabbit_treasure.Info"});
}

TEST(RunRabbitTreasure, ATimedEventDueAfterALostFightSendsTheCharacterToTownAndEndsTheRun) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Start(a, {.physical = 200, .outcomes = {2}});
  a.f.game.On("Battle.Next_round", [&a](FakeGameServer&, const ReceivedRequest&) { a.DueEvent(); });

  RunRabbitTreasure(a.s);

  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Rabbit_treasure.Info", "Battle.Start_battle",
                                                    "Battle.Next_round", "Town.Enter"}));
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), std::vector<int64_t>{kTownId});
  EXPECT_EQ(a.S().defeats.size(), 1u);
}

// The invitation's battle, fought after the stage's, must not count as its win.
TEST(RunRabbitTreasure, AGoblinInvitationFoughtAfterALostFightLeavesTheLossStanding) {
  StageFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  auto realm = std::make_shared<Realm>(Realm{.physical = 79});
  a.S().player.physical = 79;
  a.PlayTown();
  a.Ready();
  a.f.game.On("Rabbit_treasure.Info", [realm](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Rabbit_treasure.Info", realm->Info()));
  });
  a.Answer("Battle.Start_battle", a.StartBattle());
  const auto rounds = testing::InviteDuringFirstFight(a, 2, 2);

  RunRabbitTreasure(a.s);

  EXPECT_EQ(a.Count("Chop_goblin.Agree_invite"), 1u);
  EXPECT_EQ(Fought(a), (std::vector<int64_t>{5, 5, 5}));
  EXPECT_EQ(*rounds, 5);
  EXPECT_EQ(a.S().defeats.back(), (session::DefeatRecord{kTreasureBattle, 5, 5000, -1}));
  EXPECT_EQ(a.S().counters.rabbit_treasure_times, 3);
}

TEST(RunRabbitTreasure, ALostSessionMidFightEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    StageFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Start(a, {.stages = {{5, 3}}, .physical = 200});
    std::shared_ptr<session::GameSession> routine_session = a.s;
    a.f.game.On("Battle.Start_battle", [&](FakeGameServer&, const ReceivedRequest&) { c.end(a); });
    const int64_t before = a.Now();

    RunRabbitTreasure(routine_session);

    EXPECT_LT(a.Now() - before, 15'000);
    EXPECT_EQ(Fought(a), std::vector<int64_t>{6});
    EXPECT_EQ(a.Count("Town.Enter"), 0u);
    EXPECT_EQ(a.Count("Rabbit_treasure.Info"), 1u);
    EXPECT_EQ(a.S().defeats.size(), 1u);
  }
}

}  // namespace
}  // namespace combat
