// The daily fights in the real main window, offscreen: a stored login, 开始挂机, and the
// log box and the time tab's countdowns after the pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/second_tick.h"
#include "main/pass_road.h"
#include "platform/event_pump.h"

namespace pass_road {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Ship ids above 2^53.
constexpr int64_t kOtherShip = 9007199254740997;

int64_t ServerNow() { return platform::CurrentClock().UnixSeconds(); }

// Despair land: map 3 (血河) after the passed map 2, one entry of 30 power, its fight won
// in six rounds and two awards.
void PlayDespairLand(PassRoad& r) {
  r.Feature("绝望之地");
  r.Table("DespairLandMapList",
          "{'2':[2,0,'枯骨林',101,0,1,30,100],'3':[3,0,'血河',102,0,1,35,100]}");
  r.Table("DespairLandMapTypeList", "{'1':[1,0,10,0,6,9]}");
  r.Table("DespairLandList", "{'0':[0,'荒原',0,0,0]}");
  r.Table("DespairLandEnemyList", "{'9003':[9003,3]}");
  const auto map = [](int lock, int left, int stars) {
    return "{'map_lock':" + std::to_string(lock) + ",'left_times':" + std::to_string(left) +
           ",'max_stars':" + std::to_string(stars) +
           ",'enemy_round1':0,'enemy_round2':0,'enemy_round3':0,'award_index1':0,"
           "'award_index2':0,'award_index3':0,'last_enter_time':0}";
  };
  const auto info = [](int power, const std::string& lands) {
    return "{'lands':[" + lands + "],'power':" + std::to_string(power) +
           ",'key':0,'hope_stone1':0,'hope_stone2':0,'hope_stone3':0,'hope_stone4':0,"
           "'hope_stone5':0,'hope_stone6':0}";
  };
  auto infos = std::make_shared<int>(0);
  const std::string first =
      info(30, "{'land_id':0,'maps':[" + map(101, 3, 2) + "," + map(102, 3, 0) + "]}");
  const std::string spent = info(0, "");
  r.f.game.On("Despair_land.Get_info", [=](FakeGameServer& g, const ReceivedRequest& q) {
    g.SendToClient(q.client, g.Frame("Despair_land.Get_info", ++*infos == 1 ? first : spent));
  });
  r.Answer("Despair_land.Enter",
           "{'enemy_round1':0,'enemy_round2':0,'enemy_round3':0,'awards':[]}");
  r.Answer("Despair_land.Get_awards", "{'index':1}");
}

// The arena: rank 5 challenges rank 4 in the battle the server opens; the second look
// at the arena brings a ten-minute cool-down.
void PlayArena(PassRoad& r) {
  r.Feature("比武场");
  auto enters = std::make_shared<int>(0);
  r.f.game.On("Arena.Enter", [enters](FakeGameServer& g, const ReceivedRequest& q) {
    const int64_t cd = ++*enters == 1 ? 0 : ServerNow() + 600;
    std::string ranks;
    const char* names[] = {"东方不败", "任我行", "风清扬", "岳不群"};
    for (int n = 1; n <= 4; ++n) {
      ranks += std::string(n > 1 ? "," : "") + "{'num':" + std::to_string(n) +
               ",'player_id':" + std::to_string(kRivalId + 2 * n) + ",'nickname':'" + names[n - 1] +
               "','role_id':1,'level':" + std::to_string(36 + n) + "}";
    }
    g.SendToClient(q.client,
                   g.Frame("Arena.Enter", "{'times':5,'num':5,'cd_time':" + std::to_string(cd) +
                                              ",'ranks':[" + ranks + "]}"));
  });
  r.f.game.On("Arena.Start_arena_battle", [](FakeGameServer& g, const ReceivedRequest& q) {
    g.SendToClient(q.client, g.Frame("Arena.Start_arena_battle", "{'status':0}"));
    g.SendLater(600, g.Frame("Battle.Start_battle", PassRoad::StartBattle()));
  });
}

// The convoys: one other guild's ship on the route; the own ship, a treasure ship, sails
// for 30 minutes, and the robbery of the other ship holds the robber 15 minutes.
void PlayConvoys(PassRoad& r) {
  r.On({"自动拦截运镖", "拦截商船_1", "拦截商船_2", "拦截商船_3", "拦截商船_4", "拦截商船_5",
        "拦截排除本帮"});
  r.Save("拦截等级1", "20");
  r.Save("拦截等级2", "200");
  r.Answer("Convoy.Get_all_ship",
           "{'ships':[{'id':" + std::to_string(kOtherShip) +
               ",'nick':'林平之','group_name':'青城派','level':50,'ship_id':2,'end_time':0,"
               "'rob_nick':'','rob_end_time':0,'rob_back_pid':0,'rob_back_cd':0,"
               "'rob_succ_nick':''}],'ship_id':0,'convoy_num':1,'rob_num':0,"
               "'group_name':'青龙帮'}");
  r.Answer("Convoy.Choose_ship", "{'ship_id':5}");
  r.f.game.On("Convoy.Start_convoy", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Convoy.Notify_ship_start", "{'nick':'" + std::string(kNickname) + "','end_time':" +
                                           std::to_string(ServerNow() + 1800) + "}");
  });
  r.f.game.On("Convoy.Rob_ship", [](FakeGameServer& g, const ReceivedRequest& q) {
    g.SendToClient(q.client, g.Frame("Convoy.Rob_ship", "{'result':0}"));
    g.Push("Convoy.Notify_robing", "{'id':" + std::to_string(kOwnId) + ",'rob_end_time':" +
                                       std::to_string(ServerNow() + 900) + "}");
    g.SendLater(300, g.Frame("Convoy.Notify_battle_vs", "{}"));
    g.SendLater(600, g.Frame("Battle.Start_battle", PassRoad::StartBattle()));
  });
  r.Answer("Practice.End_practice", "{}");
}

// The seconds of an "HH:MM:SS" text.
int64_t Seconds(const std::string& clock) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(clock.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
  return h * 3600 + m * 60 + s;
}

TEST(CombatPassRoad, After开始挂机TheLogShowsTheDailyFightsAndTheTimeTabCountsDown) {
  PassRoad r;
  ASSERT_TRUE(r.f.loaded);
  r.On({"自动绝望之地", "自动比武场", "自动护送运镖"});
  PlayDespairLand(r);
  PlayArena(r);
  PlayConvoys(r);
  r.PlayTownAndBattles();
  ASSERT_TRUE(r.Enter());
  ASSERT_TRUE(r.StartPass());

  EXPECT_EQ(r.MissingInOrder({"[帐号]开始挂机", "[绝望之地]进入:血河", "[绝望之地]挑战",
                              "[绝望之地]通关副本，共用6回合", "[绝望之地]领奖", "[绝望之地]领奖",
                              "[比武场]挑战：岳不群 Lv.40", "[运镖]获得【宝船】", "[运镖]开始护送",
                              "[运镖]抢劫：林平之"}),
            "")
      << r.Log();
  EXPECT_EQ(r.S().run_state.pass_busy, 0);

  // The cool-downs the pass was told of, shown on the time tab and counted down there
  // by the one-second tick.
  const char* labels[] = {"比武时间", "护送时间", "拦截时间"};
  const int64_t full[] = {600, 1800, 900};
  int64_t before[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(labels[i]);
    before[i] = Seconds(r.Label(labels[i]));
    EXPECT_GT(before[i], full[i] - 120) << r.Label(labels[i]);
    EXPECT_LE(before[i], full[i]) << r.Label(labels[i]);
  }
  platform::WaitPumpingEvents(3000);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(labels[i]);
    EXPECT_EQ(Seconds(r.Label(labels[i])), before[i] - 3) << r.Label(labels[i]);
  }
  EXPECT_EQ(r.Label("护送时间"), engine::ConvertClockText(r.S().timers.escort_countdown));
  r.ShowPageOf("比武时间");
  r.Shoot("combat-pass.png");
}

// Goblin hunting on a purple-gold goblin, won; the next goblin in ten minutes.
void PlayChopGoblin(PassRoad& r) {
  r.Feature("斩妖");
  r.Save("斩妖任务", "假");
  r.Save("斩妖紫金", "假");
  r.Table("ChopGoblinList", "{'301':[301,1,5]}");
  r.Answer("Chop_goblin.Get_chop_goblin_info",
           "{'goblin_id1':301,'goblin_state1':0,'surplus_time':600,'award_num':1,"
           "'goblin_quest_status':0,'goblin_quest_id':41}");
  for (const char* action : {"Choice_goblin", "Chop_goblin_award", "Close_panel"}) {
    r.Answer(std::string("Chop_goblin.") + action, "{}");
  }
  r.f.game.Reply("Chop_goblin.Start_battle", "Battle.Start_battle", PassRoad::StartBattle());
}

// The trial tower at its first layer's fourth enemy; the won fight leaves the tower as it
// was, which ends the climb.
void PlayTrial(PassRoad& r) {
  r.Feature("试炼");
  r.Table("TrialList", "{'10010':[101,'青铜层',0,1],'20010':[102,'白银层',0,30]}");
  r.Answer("Trial.Get_base_info",
           "{'max_layer_key':10010,'max_enemy_order':3,'left_refresh_times':0}");
  r.Answer("Trial.Get_trial_info", "{'enemy_order':0}");
}

// Two level-1 ghosts to resolve in the bag, and a shadow-world mission in 扬州 (town 4)
// whose map is cleaned five times.
void PlayShadowWorld(PassRoad& r) {
  r.Table("GhostList", "{'501':" + session::Row(18, {{1, "'甲'"}}) +
                           ",'502':" + session::Row(18, {{1, "'乙'"}}) + "}");
  r.Table("TownList", "{'0':[0,0,'洛阳'],'4':[4,0,'扬州']}");
  r.Answer("Ghost.Get_all_ghost",
           "{'ghosts':[{'pos':4,'level':1,'ghost_id':501},{'pos':5,'level':1,'ghost_id':502}]}");
  r.Answer("Ghost.Resolve", "{}");
  auto lists = std::make_shared<int>(0);
  r.f.game.On("Ghost.Get_ghost_mission_list", [lists](FakeGameServer& g, const ReceivedRequest& q) {
    // One entry left until the mission has been played.
    const int used = *lists < 1 ? 2 : 3;
    g.SendToClient(q.client, g.Frame("Ghost.Get_ghost_mission_list",
                                     "{'enter_ghost_mission_num':" + std::to_string(used) +
                                         ",'ghost_missions':[{'town_id':4,'mission_schedule':110,"
                                         "'is_win_shadow_source':0}]}"));
  });
  r.f.game.On("Ghost.Clean", [lists](FakeGameServer&, const ReceivedRequest&) { *lists = 1; });
  r.Answer("Ghost.Enter", "{}");
  r.Answer("Ghost.Clean", "{'result':0,'crystal_num':3}");
  r.Answer("Ghost.Get_ghost", "{'ghost_id':501,'pos':3}");
}

TEST(CombatPassRoad, After开始挂机TheLogShowsTheStageChallenges) {
  PassRoad r;
  ASSERT_TRUE(r.f.loaded);
  r.On({"自动斩妖", "自动试炼", "自动魂侍分解", "自动影界"});
  PlayChopGoblin(r);
  PlayTrial(r);
  PlayShadowWorld(r);
  r.PlayTownAndBattles();
  ASSERT_TRUE(r.Enter());
  ASSERT_TRUE(r.StartPass());

  EXPECT_EQ(r.MissingInOrder({"[帐号]开始挂机", "[斩妖]挑战", "[试练]挑战->青铜层,关卡:5",
                              "[影界魂侍]查看", "[影界魂侍]分解:甲;乙;", "[影界]进入地图：扬州",
                              "[影界]净化获得水晶X3", "[影界]获得:甲"}),
            "")
      << r.Log();
  EXPECT_EQ(r.S().run_state.pass_busy, 0);
  // The shadow world's cleans bring ghosts: the next pass resolves again.
  EXPECT_EQ(r.S().run_state.ghost_done, 0);
  const int64_t goblin = Seconds(r.Label("斩妖时间"));
  EXPECT_GT(goblin, 480) << r.Label("斩妖时间");
  EXPECT_LE(goblin, 600) << r.Label("斩妖时间");
  platform::WaitPumpingEvents(2000);
  EXPECT_EQ(Seconds(r.Label("斩妖时间")), goblin - 2) << r.Label("斩妖时间");
  r.Shoot("stage-pass.png");
}

}  // namespace
}  // namespace pass_road
