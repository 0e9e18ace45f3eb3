// A whole pass with the treasure realm and the hero missions on, against the fake game
// server: what the user reads in the log box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/combat/challenge_fixture.h"
#include "autoplay/auto_play_loop.h"
#include "autoplay/log_order.h"
#include "session/settings_access.h"

namespace autoplay {
namespace {

using combat::testing::ChallengeFixture;
using combat::testing::SetInfos;

// The realm with stages 5 to 7 cleared and stamina for one fight: stage 8 is next.
void ArmTreasure(ChallengeFixture& a) {
  a.SetFeature("宝藏秘境", 30);
  a.Setting("自动宝藏密境", true);
  session::SetSettingInt(a.S().settings, "宝藏密境开始体力", 40);
  session::SetSettingInt(a.S().settings, "宝藏密境预留体力", 5);
  a.Table("RabbitTreasureList",
          "{'5':[5,'土豪兔',50],'6':[6,'富有东瀛天皇',52],'7':[7,'富有地藏王',55],"
          "'8':[8,'富有山贼老大',60]}");
  a.S().counters.rabbit_treasure_times = 1;
  a.S().player.physical = 79;
  a.Answer("Rabbit_treasure.Info",
           "{'times':0,'mission':[{'id':5,'stars':3},{'id':6,'stars':3},{'id':7,'stars':1}]}");
}

// The first set mastered up to its second mission: swept, then its third fought.
void ArmHeroMissions(ChallengeFixture& a) {
  a.SetFeature("英雄关卡", 30);
  a.Setting("自动英雄副本推图", true);
  a.Setting("英雄副本扫荡", true);
  (*a.missions)[1] = {{101, 3, 3}, {102, 3, 3}};
  a.Play(SetInfos({{1, 102}}), 1);
}

TEST(CombatPass, TheLogShowsTheTreasureRealmAndTheHeroMissionsOfAPass) {
  ChallengeFixture a;
  ASSERT_TRUE(a.s);
  ArmTreasure(a);
  ArmHeroMissions(a);
  platform::ProgramTimer auto_play_timer(a.f.clock, [] {});

  OnAutoPlayTimer(auto_play_timer);

  const std::vector<std::string> lines = session::LogLines(a.f.t.ui);
  EXPECT_TRUE(InOrder(lines, {"[宝藏密境]挑战：富有山贼老大", "[战斗]开始", "[战斗]本次战斗共用",
                              "[英雄副本]扫荡：初出茅庐", "[英雄副本]挑战：朱雀门", "[战斗]开始",
                              "[战斗]本次战斗共用", "[英雄副本]获得3星", "[英雄关卡]获得:金疮药",
                              "[英雄关卡]获得:金疮药", "[英雄关卡]获得:金疮药"}))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"), (std::vector<int64_t>{21, 5}));
  EXPECT_EQ(a.Values("Challenge.Auto", "set_id"), std::vector<int64_t>{1});
  EXPECT_EQ(a.S().counters.rabbit_treasure_times, 2);
  EXPECT_EQ(a.S().run_state.hero_missions_done, 1);
  EXPECT_EQ(a.S().run_state.pass_busy, 0);
}

}  // namespace
}  // namespace autoplay
