// The chores that spend what the day gives, in one pass of the real main window after
// 开始挂机: rabbits and NPC talks, the black market, the bounty board, kendo and the
// world situation, a mission sweep and practice. What the user reads is the log box.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "main/chores_road.h"

namespace pass_road {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int32_t kHome = 3;
constexpr int32_t kOtherTown = 5;

// The tables and answers of every chore of the pass; the character stands in 洛阳
// (town 3, key 0) with coins, ingots, stamina 20 and the load's fight power of 5000.
void PlayTheDay(ChoresRoad& r) {
  for (const char* feature : {"越狱兔", "黑市", "悬赏", "扫荡关卡", "练功"}) r.Feature(feature);
  r.AddTown(kHome, 0, "洛阳", 1000, 800);
  r.AddTown(kOtherTown, 2, "扬州", 300, 400);
  // Two NPCs of 洛阳 to talk to; 扬州 lies beyond the character's reach.
  r.Table("TownNPCList", "{'101':[101,3,'王掌柜'],'102':[102,3,'李铁匠'],'104':[104,5,'远方客']}");
  r.Table("TownNpcTalkList", "{'1':[1,101,0],'2':[2,102,0],'3':[3,104,0]}");
  // 声望 for copper, 阅历值 for ingots, 还魂丹 not on the list.
  r.Table("ItemList", "{'501':[501,0,0,0,'还魂丹']}");
  r.Table("BlackMarketList",
          "{'1':[1,-8,50,0,0,0,0,1000,0,0],'2':[2,-10,80,0,0,0,1,20,0,0],"
          "'3':[3,501,1,0,0,0,0,500,0,0]}");
  r.Table("DailyRewardInfoList", "{'1':[1,0,0,'山贼'],'2':[2,0,0,'水寇'],'3':[3,0,0,'马贼']}");
  r.Table("RewardList", "{'11':[11,0,0,0,0,0,0,0,'采花贼'],'13':[13,0,0,0,0,0,0,0,'血刀老祖']}");
  r.Table("KendoList", "{'5':[5,'问心剑',0,0,40],'6':[6,'无情剑',0,0,61]}");
  r.Table("MissionList", "{'101':[101,3,0,'黄巾之乱',0,0,0,0,0,0,1]}");

  session::GameSession& s = r.f.Session();
  s.player.town_id = kHome;
  s.player.coins = 50000;
  s.player.ingot = 100;
  s.player.physical = 20;

  r.PlayTowns();
  r.PlayFights();
  FakeGameServer& g = r.f.game;
  const auto answer = [&g](const std::string& key, const std::string& fields) {
    g.Reply(key, key, fields);
  };
  // With each catch the server tells the towns still holding a rabbit.
  auto rabbits = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{kHome, kOtherTown});
  g.On("Prison_rabbit.Catch", [&s, rabbits](FakeGameServer& server, const ReceivedRequest& req) {
    std::erase(*rabbits, s.player.town_id);
    std::string towns;
    for (int32_t town : *rabbits) {
      towns += (towns.empty() ? "{'town_id':" : ",{'town_id':") + std::to_string(town) + "}";
    }
    server.SendToClient(req.client, server.Frame("Prison_rabbit.Catch", "{}"));
    server.SendToClient(req.client,
                        server.Frame("Prison_rabbit.Send_surplus_rabbit_info",
                                     "{'award_time':1699900000,'towns':[" + towns + "]}"));
  });
  answer("Prison_rabbit.Award", "{}");
  answer("Town.Npc_talk", "{}");
  answer("Black_market.Info",
         "{'next_refresh_seconds':600,'items':[{'pos':0,'sold':0,'black_market_id':1},"
         "{'pos':1,'sold':0,'black_market_id':2},{'pos':2,'sold':0,'black_market_id':3}]}");
  answer("Black_market.Buy", "{'succ':1}");
  answer("Reward.Get_all_reward_list",
         "{'award_num':2,'surplus_time':600,'racing_reward_cd_end_time':0,"
         "'daily_reward':[{'reward_id':1,'reward_level':9},{'reward_id':2,'reward_level':10},"
         "{'reward_id':3,'reward_level':12}],"
         "'limit_time_reward':[{'end_time':1800000000,'reward_id':11}],"
         "'reward_id':13,'hunt_num':0,'hunt_id':0,'hunt_nick':'田伯光'}");
  answer("Kendo.Info", "{'kendo_level':4}");
  answer("World_situation.Info",
         "{'defiers':[{'defier_id':1,'nick':'东方不败','role_id':1,'level':60,'fight_num':4500,"
         "'is_win':0},{'defier_id':2,'nick':'任我行','role_id':1,'level':70,'fight_num':6000,"
         "'is_win':0}]}");
  // The sweep takes its stamina at the start.
  g.On("Raid.Start", [](FakeGameServer& server, const ReceivedRequest& req) {
    server.SendToClient(req.client, server.Frame("Raid.Start", "{}"));
    server.SendToClient(req.client, server.Frame("Notify.Physical_change", "{'physical':5}"));
  });
  answer("Practice.Start_practice", "{}");
}

TEST(DailyChoresFightsRoad, After开始挂机TheLogBoxShowsEachChoreInPassOrderThenTheNextCountdown) {
  ChoresRoad r;
  ASSERT_TRUE(r.f.loaded);
  r.OnlyThese({"自动抓越狱兔", "自动NPC对话", "自动黑市铜钱购买", "自动黑市元宝购买",
               "自动日常悬赏", "自动限时击杀", "自动竞速通缉", "自动十二剑道", "自动江湖风云",
               "自动城市副本扫荡", "自动打坐练功"});
  r.Save("日常悬赏等级", "10");
  ASSERT_TRUE(r.Enter());
  session::GameSession& s = r.f.Session();
  PlayTheDay(r);
  // The server names the towns that hold an escaped rabbit: 洛阳, then 扬州.
  r.f.game.Push("Prison_rabbit.Send_surplus_rabbit_info",
                "{'award_time':1699900000,'towns':[{'town_id':3},{'town_id':5}]}");
  platform::WaitPumpingUntil(r.f.clock, 2000, [&s] {
    return protocol::JsonArrayLength(
               protocol::JsonGetMember(s.responses.prison_rabbit_info, "towns")) == 2;
  });
  // When the sweep started and when practice began after it.
  int64_t swept_at = 0;
  int64_t practised_at = 0;
  r.f.game.On("Raid.Start", [&](FakeGameServer&, const ReceivedRequest&) { swept_at = r.f.Now(); });
  r.f.game.On("Practice.Start_practice",
              [&](FakeGameServer&, const ReceivedRequest&) { practised_at = r.f.Now(); });

  ASSERT_TRUE(r.StartPass());

  const std::string log = r.Log();
  EXPECT_EQ(
      r.MissingInOrder(
          {"[帐号]开始挂机", "[越狱兔]抓取成功", "[越狱兔]抓取成功", "[越狱兔]领奖成功",
           "[NPC对话]与【王掌柜】对话", "[NPC对话]与【李铁匠】对话", "[黑市]铜币购买：声望x50",
           "[黑市]元宝购买：阅历值x80", "[日常悬赏]挑战：马贼Lv.12", "[日常悬赏]挑战：水寇Lv.10",
           "[限时击杀]挑战：采花贼", "[竞速通缉]挑战：血刀老祖", "[十二剑道]挑战：问心剑",
           "[江湖风云]挑战：东方不败", "[城市副本]扫荡副本：黄巾之乱", "[通知]体力变为:5",
           "[城市副本]副本扫荡时间：00:01:30", "[练功]开始"}),
      "")
      << log;
  // Beyond the reach, below the set level, above 110 % of the fight power: left alone.
  for (const char* absent : {"远方客", "山贼", "任我行", "还魂丹"}) {
    EXPECT_EQ(log.find(absent), std::string::npos) << absent;
  }

  // The rabbits: 扬州 and back home; the day's chores as the server saw them.
  EXPECT_EQ(r.All("Prison_rabbit.Catch").size(), 2u);
  const std::vector<int64_t> entered = r.Values("Town.Enter", "town_id");
  ASSERT_GE(entered.size(), 2u);
  EXPECT_EQ(std::vector<int64_t>(entered.begin(), entered.begin() + 2),
            (std::vector<int64_t>{kOtherTown, kHome}));
  EXPECT_EQ(r.Values("Town.Npc_talk", "town_npc_id"), (std::vector<int64_t>{101, 102}));
  EXPECT_EQ(r.Values("Black_market.Buy", "pos"), (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(s.player.coins, 49000);
  EXPECT_EQ(s.player.ingot, 80);
  EXPECT_EQ(r.Values("Battle.Start_battle", "battle_id"),
            (std::vector<int64_t>{3, 2, 11, 13, 5, 1}));
  EXPECT_EQ(r.Values("Battle.Start_battle", "battle_type"),
            (std::vector<int64_t>{12, 12, 3, 3, 15, 23}));
  EXPECT_EQ(r.Values("Raid.Start", "round"), std::vector<int64_t>{3});
  EXPECT_EQ(s.counters.bounty_awards, 0);
  EXPECT_EQ(s.run_state.npc_talk_done, 1);
  EXPECT_EQ(s.run_state.black_market_done, 1);
  EXPECT_EQ(s.run_state.practice_status, 1);
  // The sweep held the pass for its three rounds of 30 s.
  EXPECT_GE(practised_at - swept_at, 90'000);
  EXPECT_LE(practised_at - swept_at, 95'000);

  // The pass ended: the next one in two minutes, the player panel showing the stamina
  // left after the sweep.
  EXPECT_EQ(s.run_state.pass_busy, 0);
  EXPECT_EQ(s.timers.pass_countdown, 120);
  EXPECT_EQ(r.Label("挂机时间"), "00:02:00");
  auto* stamina = r.Find<QLabel>("体力画板");
  ASSERT_NE(stamina, nullptr);
  EXPECT_EQ(stamina->property("barValue").toLongLong(), 5);
  r.Shoot("daily-chores-fights-pass.png");
}

}  // namespace
}  // namespace pass_road
