// The evening's stamina and the hero missions in the real main window, offscreen: a stored
// login, 开始挂机, and the log box after the pass.
#include <gtest/gtest.h>

#include <string>

#include "main/pass_road.h"

namespace pass_road {
namespace {

// The realm with stages 5 to 7 cleared and stamina for one fight above the reserve:
// stage 8 is next.
void PlayTreasure(PassRoad& r) {
  r.Feature("宝藏秘境");
  r.On({"自动宝藏密境"});
  r.Save("宝藏密境开始体力", "40");
  r.Save("宝藏密境预留体力", "5");
  r.Table("RabbitTreasureList",
          "{'5':[5,'土豪兔',50],'6':[6,'富有东瀛天皇',52],'7':[7,'富有地藏王',55],"
          "'8':[8,'富有山贼老大',60]}");
  r.Answer("Rabbit_treasure.Info",
           "{'times':0,'mission':[{'id':5,'stars':3},{'id':6,'stars':3},{'id':7,'stars':1}]}");
}

// Set 1 mastered up to its second mission: swept, then its third mission fought for three
// stars and their awards.
void PlayHeroMissions(PassRoad& r) {
  r.Feature("英雄关卡");
  r.On({"自动英雄副本推图", "英雄副本扫荡"});
  r.Table("ChallengeMissionSetList", "{'1':[1,0,'初出茅庐',0,0,1],'2':[2,0,'小有名气',0,0,1]}");
  r.Table("ChallengeMissionList",
          "{'101':[101,1,10,0,0,0,0,0,0,'青龙寨'],'102':[102,1,20,0,0,0,0,0,0,'白虎堂'],"
          "'103':[103,1,30,0,0,0,0,0,0,'朱雀门'],'201':[201,2,40,0,0,0,0,0,0,'玄武岭']}");
  r.Table("ItemList", "{'30001':[30001,0,0,0,'金疮药']}");
  r.Answer("Challenge.Get_set_infos",
           "{'total_star':6,'sets':[{'mission_set_id':1,'last_mission_id':102}]}");
  r.Answer("Challenge.Get_mission_infos",
           "{'reset_times':0,'datas':[{'mission_id':101,'star':3,'taked_award':3},"
           "{'mission_id':102,'star':3,'taked_award':3}]}");
  r.Answer("Challenge.Enter", "{}");
  r.Answer("Challenge.Auto", "{'items':[]}");
  r.Answer("Challenge.Get_star", "{'star':3}");
  r.Answer("Challenge.Get_awards", "{'item_id':30001}");
  r.Answer("Practice.End_practice", "{}");
}

TEST(HeroPassRoad, After开始挂机TheLogBoxShowsTheTreasureRealmAndTheHeroMissions) {
  PassRoad r;
  ASSERT_TRUE(r.f.loaded);
  PlayTreasure(r);
  PlayHeroMissions(r);
  r.PlayTownAndBattles();
  ASSERT_TRUE(r.Enter());
  // What the character has reached by now: the realm's level, the stamina, the missions.
  r.S().player.level = 60;
  r.S().player.physical = 79;
  r.S().player.mission_passed_max_key = 100;
  r.S().counters.rabbit_treasure_times = 1;
  ASSERT_TRUE(r.StartPass());

  EXPECT_EQ(
      r.MissingInOrder({"[帐号]开始挂机", "[宝藏密境]挑战：富有山贼老大", "[战斗]开始",
                        "[战斗]本次战斗共用", "[英雄副本]扫荡：初出茅庐", "[英雄副本]挑战：朱雀门",
                        "[战斗]开始", "[战斗]本次战斗共用", "[英雄副本]获得3星",
                        "[英雄关卡]获得:金疮药", "[英雄关卡]获得:金疮药", "[英雄关卡]获得:金疮药"}),
      "")
      << r.Log();
  EXPECT_EQ(r.S().run_state.hero_missions_done, 1);
  EXPECT_EQ(r.S().run_state.pass_busy, 0);
  EXPECT_EQ(r.Label("挂机时间"), "00:02:00");
  r.Shoot("hero-pass.png");
  // The realm's stages, filled at the login from the game's table.
  r.ShowPageOf("设置_宝藏密境列表框");
  r.Shoot("hero-pass-stages.png");
}

}  // namespace
}  // namespace pass_road
