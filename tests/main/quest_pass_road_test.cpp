// The main and side quests in the real main window, offscreen: a stored login, 开始挂机,
// the log box after the pass and the time tab's sweep countdown while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main/pass_road.h"
#include "platform/clock.h"

namespace pass_road {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Town 7 (洛阳, key 1) and town 8 (扬州, key 2), both with their standing point at
// (1000, 800). Missions 100 and 101 passed, 102 open, 103 beyond the opened key; 102
// has a treasure map with an herb on the ground and a map with one bandit.
void PlayCityMissions(PassRoad& r) {
  r.Table("TownList",
          "{'7':" + session::Row(9, {{0, "7"}, {1, "1"}, {2, "'洛阳'"}, {7, "1000"}, {8, "800"}}) +
              ",'8':" +
              session::Row(9, {{0, "8"}, {1, "2"}, {2, "'扬州'"}, {7, "1000"}, {8, "800"}}) + "}");
  const auto mission = [](int id, int town, int key, const char* name) {
    return "'" + std::to_string(id) + "':" +
           session::Row(21, {{0, std::to_string(id)},
                             {1, std::to_string(town)},
                             {2, std::to_string(key)},
                             {3, std::string("'") + name + "'"}});
  };
  r.Table("MissionList", "{" + mission(100, 7, 0, "洛阳城郊") + "," +
                             mission(101, 7, 1, "洛阳古道") + "," + mission(102, 7, 2, "洛阳地宫") +
                             "," + mission(103, 8, 3, "扬州码头") + "}");
  r.Table("MissionMapList", "{'1001':[1001,102,1],'1002':[1002,102,1]}");
  r.Table("MissionTreasureList", "{'501':[501,1001]}");
  r.Table("MissionTreasureBoxList", "{'1':[1,501,1],'2':[2,501,2],'3':[3,501,3],'4':[4,501,4]}");
  r.Table("MissionMapMiscList", "{'601':[601,1001,'草药']}");
  r.Table("MissionEnemyList", "{'701':[701,1002,0,0,801]}");
  r.Table("EnemyRoleList", "{'801':[801,'山贼头目']}");

  // Entering a town puts the character near its point: no walk.
  r.Answer("Town.Enter", "{'player_id':" + std::to_string(kOwnId) +
                             ",'at_y':810,'pet_id':0,'at_x':1010,'nickname':'" + kNickname +
                             "','role_id':1,'level':45,'fashion_id':0,'weapon_id':0,"
                             "'group_name':'青龙帮'}");
  r.Answer("Mission.Get_mission_info",
           "{'missions':[{'mission_id':101,'stars':3},{'mission_id':102,'stars':3}]}");
  for (const char* action :
       {"Mission.Enter", "Mission.Get_star", "Mission.Take_treasure_coins",
        "Mission.Take_treasure_box", "Mission.Take_misc", "Raid.Start", "Raid.Stop"}) {
    r.Answer(action, "{}");
  }
  r.Answer("Mission.Get_treasure_state", "{'key':5,'left_coins':100}");
  r.Answer("Mission.Get_awards", "{'stars':3,'coins':500,'ingots':0}");
}

// The main quest 地宫探险 is fulfilled in mission 102, which the server marks finished
// as its awards are taken; the hand-in brings 华山论剑, beyond the character's level.
void PlayMainQuest(PassRoad& r) {
  r.On({"自动主线任务"});
  r.Table("QuestList",
          "{'1003':" + session::Row(9, {{1, "'地宫探险'"}, {2, "3"}, {5, "10"}, {8, "102"}}) +
              ",'1004':" + session::Row(9, {{1, "'华山论剑'"}, {2, "3"}, {5, "99"}, {8, "103"}}) +
              "}");
  r.f.game.On("Mission.Take_awards", [](FakeGameServer& g, const ReceivedRequest& q) {
    g.SendToClient(q.client, g.Frame("Mission.Take_awards", "{}"));
    g.Push("Notify.Quest_change", "{'quest_id':1003,'state':2}");
  });
  r.f.game.On("Quest.Update_quest", [](FakeGameServer& g, const ReceivedRequest& q) {
    g.SendToClient(q.client, g.Frame("Quest.Update_quest", "{'quest_id':1004}"));
    g.Push("Notify.Quest_change", "{'quest_id':1004,'state':1}");
  });
}

// The side quests held: 悬赏恶霸 (a daily bounty), 剿灭山贼 (bandits of mission 102, 3 of
// 12 killed) and 送信, finished, to be handed in in 扬州. The server lists 送信 until it
// is handed in; the bounty board offers 恶霸 at level 20.
void PlaySideQuests(PassRoad& r) {
  r.On({"自动支线任务"});
  const auto quest = [](int id, int town, const char* name, int kind, int mission, int role,
                        int reward, int target) {
    return "'" + std::to_string(id) + "':" +
           session::Row(18, {{0, std::to_string(id)},
                             {1, std::to_string(town)},
                             {2, std::string("'") + name + "'"},
                             {5, std::to_string(kind)},
                             {7, std::to_string(mission)},
                             {8, std::to_string(role)},
                             {12, std::to_string(reward)},
                             {14, std::to_string(target)}});
  };
  r.Table("SideQuestList", "{" + quest(2006, 7, "悬赏恶霸", 7, 0, 0, 41, 0) + "," +
                               quest(2001, 8, "送信", 1, 0, 0, 0, 0) + "," +
                               quest(2002, 7, "剿灭山贼", 2, 102, 801, 0, 12) + "}");
  auto handed_in = std::make_shared<bool>(false);
  r.f.game.On("Side_quest.Receive_award", [handed_in](FakeGameServer& g, const ReceivedRequest& q) {
    *handed_in = true;
    g.SendToClient(q.client, g.Frame("Side_quest.Receive_award", "{}"));
  });
  r.f.game.On("Side_quest.Get_no_award_side_quest_list",
              [handed_in](FakeGameServer& g, const ReceivedRequest& q) {
                std::string list =
                    "{'side_quest_id':2006,'value':0,'state':1},"
                    "{'side_quest_id':2002,'value':3,'state':1}";
                if (!*handed_in) list += ",{'side_quest_id':2001,'value':0,'state':2}";
                g.SendToClient(q.client, g.Frame("Side_quest.Get_no_award_side_quest_list",
                                                 "{'side_quests':[" + list + "]}"));
              });
  r.Table("DailyRewardInfoList", "{'41':[41,0,0,'恶霸']}");
  r.Answer("Reward.Get_all_reward_list",
           "{'award_num':3,'surplus_time':0,'racing_reward_cd_end_time':0,"
           "'daily_reward':[{'reward_id':41,'reward_level':20}],'limit_time_reward':[],"
           "'reward_id':0,'hunt_num':0,'hunt_id':0,'hunt_nick':''}");
}

size_t Count(const PassRoad& r, const std::string& key) {
  const auto& sent = r.f.game.requests();
  return static_cast<size_t>(std::count_if(
      sent.begin(), sent.end(), [&key](const ReceivedRequest& q) { return q.Key() == key; }));
}

// One member of every request of a kind, in order.
std::vector<int64_t> Sent(const PassRoad& r, const std::string& key, const char* member) {
  std::vector<int64_t> values;
  for (const ReceivedRequest& q : r.f.game.requests()) {
    if (q.Key() == key) values.push_back(protocol::JsonMemberInt64(q.fields, member));
  }
  return values;
}

// The texts a label showed, each change once.
struct LabelTrace {
  void Sample(const std::string& text) {
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  }
  bool Holds(const std::vector<std::string>& run) const {
    return std::search(shown.begin(), shown.end(), run.begin(), run.end()) != shown.end();
  }
  std::vector<std::string> shown;
};

TEST(QuestPassRoad, After开始挂机TheLogShowsTheQuestsStepsAndTheTimeTabTheSweepCountingDown) {
  PassRoad r;
  ASSERT_TRUE(r.f.loaded);
  // First, so that the missions' town answer replaces the plain one.
  r.PlayTownAndBattles();
  PlayCityMissions(r);
  PlayMainQuest(r);
  PlaySideQuests(r);
  ASSERT_TRUE(r.Enter());
  // Where the character stands by now: mission 102 open, 12 stamina (two sweeps), the
  // main quest taken.
  r.S().player.mission_opened_key = 2;
  r.S().player.mission_passed_max_key = 1;
  r.S().player.town_key = 1;
  r.S().player.physical = 12;
  r.S().player.quest_id = 1003;
  r.S().player.quest_state = 1;

  // The time tab's sweep label as the real window shows it, read four times a second
  // of game time while the pass runs.
  LabelTrace sweep_label;
  bool shot = false;
  platform::ProgramTimer watch(r.f.clock, [&] {
    sweep_label.Sample(r.Label("扫荡时间"));
    if (!shot && r.Label("扫荡时间") == "00:00:30") {
      shot = true;
      r.ShowPageOf("扫荡时间");
      r.Shoot("quest-pass-sweeping.png");
    }
  });
  watch.Start(250);
  ASSERT_TRUE(r.StartPass());
  watch.Stop();

  EXPECT_EQ(r.MissingInOrder(
                {"[帐号]开始挂机", "[主线任务]执行任务：地宫探险", "[城市副本]进入副本:洛阳地宫",
                 "[城市副本]采集地上杂物:草药", "[城市副本]挑战:山贼头目", "[战斗]开始",
                 "[关卡副本]获得:3星;500铜钱;", "[主线任务]完成任务3：地宫探险",
                 "[主线任务]更新任务：华山论剑", "[支线任务]完成任务：送信",
                 "[支线任务]执行任务：剿灭山贼", "[城市副本]开始扫荡：洛阳地宫x2次", "[扫荡]开始",
                 "[城市副本]副本扫荡时间：00:01:00", "[支线任务]执行任务：悬赏恶霸",
                 "[日常悬赏]挑战：恶霸Lv.20", "[战斗]开始"}),
            "")
      << r.Log();
  // 送信 alone handed in; the bandits swept twice in 102 and the sweep left to its end;
  // the main quest's hand-in sent once, by the push that finished it.
  EXPECT_EQ(Sent(r, "Side_quest.Receive_award", "side_quest_id"), std::vector<int64_t>{2001});
  EXPECT_EQ(Sent(r, "Raid.Start", "mission_id"), std::vector<int64_t>{102});
  EXPECT_EQ(Sent(r, "Raid.Start", "round"), std::vector<int64_t>{2});
  EXPECT_EQ(Count(r, "Raid.Stop"), 0u);
  EXPECT_EQ(Count(r, "Quest.Update_quest"), 1u);
  EXPECT_EQ(r.S().player.quest_id, 1004);
  EXPECT_EQ(r.S().counters.bounty_awards, 2);
  EXPECT_EQ(r.S().run_state.pass_busy, 0);

  // Shown as the sweep began, then one second less at each tick, down to nothing.
  EXPECT_TRUE(sweep_label.Holds({"00:01:00", "00:00:59", "00:00:58", "00:00:57"}))
      << ::testing::PrintToString(sweep_label.shown);
  EXPECT_TRUE(sweep_label.Holds({"00:00:02", "00:00:01", "00:00:00"}))
      << ::testing::PrintToString(sweep_label.shown);
  EXPECT_EQ(r.Label("扫荡时间"), "00:00:00");
  EXPECT_EQ(r.S().timers.sweep_countdown, 0);
  r.ShowPageOf("扫荡时间");
  r.Shoot("quest-pass.png");
}

}  // namespace
}  // namespace pass_road
