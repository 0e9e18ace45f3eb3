// A whole pass with the main and side quests on, against the fake game server: what the
// user reads in the log box and on the time tab.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/combat/side_quest_fixture.h"
#include "autoplay/auto_play_loop.h"
#include "autoplay/log_order.h"
#include "engine/second_tick.h"
#include "platform/event_pump.h"

namespace autoplay {
namespace {

using combat::testing::SideQuestFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The main quest 地宫探险 is fulfilled in mission 102, which the server marks finished
// as its awards are taken; the side quests hold 悬赏恶霸 (a daily bounty), 剿灭山贼 (swept
// in 102) and 送信, finished, to be handed in in 扬州.
void ArmQuests(SideQuestFixture& a) {
  a.Setting("自动主线任务", true);
  a.Table("QuestList",
          "{'1003':" + session::Row(9, {{1, "'地宫探险'"}, {2, "3"}, {5, "10"}, {8, "102"}}) + "}");
  a.S().player.quest_id = 1003;
  a.S().player.quest_state = 1;
  a.S().player.physical = 12;
  a.Quests(
      {{.id = 2006, .name = "悬赏恶霸", .kind = 7, .reward = 41},
       {.id = 2001, .town = 8, .name = "送信", .kind = 1},
       {.id = 2002, .name = "剿灭山贼", .kind = 2, .mission = 102, .role = 801, .target = 12}});
  a.Held({{2006, 0, 1}, {2002, 3, 1}, {2001, 0, 2}});
  a.PlayMissions();
  // The server's list, until 送信 is handed in.
  auto handed_in = std::make_shared<bool>(false);
  a.f.game.On("Side_quest.Receive_award", [handed_in](FakeGameServer& g, const ReceivedRequest& r) {
    *handed_in = true;
    g.SendToClient(r.client, g.Frame("Side_quest.Receive_award", "{}"));
  });
  a.f.game.On("Side_quest.Get_no_award_side_quest_list", [handed_in](FakeGameServer& g,
                                                                     const ReceivedRequest& r) {
    g.SendToClient(
        r.client, g.Frame("Side_quest.Get_no_award_side_quest_list",
                          SideQuestFixture::ListText(
                              *handed_in ? std::vector<std::vector<int>>{{2006, 0, 1}, {2002, 3, 1}}
                                         : std::vector<std::vector<int>>{
                                               {2006, 0, 1}, {2002, 3, 1}, {2001, 0, 2}})));
  });
  // The bounty board as cached: 悬赏恶霸's reward among the daily bounties.
  a.Table("DailyRewardInfoList", "{'41':[41,0,0,'恶霸']}");
  a.S().counters.bounty_awards = 3;
  a.S().responses.reward_list = activities::testing::Json(
      "{'award_num':3,'daily_reward':[{'reward_id':41,'reward_level':20}],"
      "'limit_time_reward':[]}");
  a.f.game.On("Mission.Take_awards", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Quest_change", "{'quest_id':1003,'state':2}");
  });
  a.f.game.On("Quest.Update_quest", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Quest_change", "{'quest_id':1004,'state':1}");
  });
}

TEST(QuestPass, TheLogShowsTheQuestsStepsAndTheTimeTabTheSweepCountingDown) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  ArmQuests(a);
  // The time tab's labels as the window fills them from the session.
  a.f.t.ui.on_refresh = [&a](platform::Panel panel) {
    if (panel == platform::Panel::CountdownLabels) {
      a.f.t.ui.SetLabelText("扫荡时间", engine::ConvertClockText(a.S().timers.sweep_countdown));
    }
  };
  platform::ProgramTimer auto_play_timer(a.f.clock, [] {});

  OnAutoPlayTimer(auto_play_timer);

  const std::vector<std::string> lines = session::LogLines(a.f.t.ui);
  EXPECT_TRUE(InOrder(
      lines, {"[主线任务]执行任务：地宫探险", "[城市副本]进入副本:洛阳地宫",
              "[城市副本]采集地上杂物:草药", "[城市副本]挑战:山贼头目", "[战斗]开始",
              "[关卡副本]获得:3星;500铜钱;", "[主线任务]完成任务3：地宫探险",
              "[主线任务]更新任务：0", "[支线任务]完成任务：送信", "[支线任务]执行任务：剿灭山贼",
              "[城市副本]开始扫荡：洛阳地宫x2次", "[扫荡]开始", "[城市副本]副本扫荡时间：00:01:00",
              "[支线任务]执行任务：悬赏恶霸", "[日常悬赏]挑战：恶霸Lv.20", "[战斗]开始"}))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(a.Values("Side_quest.Receive_award", "side_quest_id"), std::vector<int64_t>{2001});
  EXPECT_EQ(a.Values("Raid.Start", "round"), std::vector<int64_t>{2});
  EXPECT_EQ(a.S().player.quest_id, 1004);
  EXPECT_EQ(a.S().counters.bounty_awards, 2);
  // Shown as the sweep began, then one second less at each tick.
  const std::vector<std::string>& shown = a.f.t.ui.label_history["扫荡时间"];
  const std::vector<std::string> first = {"00:01:00", "00:00:59", "00:00:58", "00:00:57"};
  ASSERT_GE(shown.size(), first.size()) << ::testing::PrintToString(shown);
  EXPECT_TRUE(std::search(shown.begin(), shown.end(), first.begin(), first.end()) != shown.end())
      << ::testing::PrintToString(shown);
  EXPECT_EQ(a.f.t.ui.LabelText("扫荡时间"), "00:00:00");
  EXPECT_EQ(a.S().run_state.pass_busy, 0);
}

}  // namespace
}  // namespace autoplay
