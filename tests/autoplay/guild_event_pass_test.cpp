// A whole pass with the guild's two events due, against the fake game server: what the
// user reads in the log box. The cross-server battlefield is switched on and open too,
// yet no pass goes there.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "autoplay/auto_play_loop.h"
#include "autoplay/log_order.h"

namespace autoplay {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::Json;
using activities::testing::kOwnId;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The rabbit invasion started and the guild school opened for a guild member; the
// battlefield's window open as well.
void ArmEvents(ActivityFixture& a) {
  a.S().group.group_id = 2'000'000'001;
  for (const char* feature : {"兔帮踢馆", "跨服战场"}) a.SetFeature(feature, 30);
  for (const char* key : {"自动兔帮踢馆", "自动帮派学院", "自动跨服战场"}) a.Setting(key, true);
  for (int kind : {11, 9}) a.OpenWindow(kind, 11, 50, 3600);
  session::TimedEventState& e = a.S().events;
  e.rabbit_invasion.window = 0;
  e.guild_school.window = 0;
  e.ice_fire.window = 0;
  a.SetTable("GroupSchoolQuestionList", Json("{'31':[31,0,0,'日落何方？','西']}"));
}

// Two rabbits: the last is beaten, then the rest are gone and the award waits. The
// class opened 305 s ago with seats 1, 2 and 4 taken; five seconds after sitting down
// the eleventh question comes, and its right answer ends the class.
void PlayEvents(ActivityFixture& a) {
  a.PlayTown();
  a.PlayBattles();
  FakeGameServer& g = a.f.game;
  g.Reply("Rabbit_invade.Group_could_join", "Rabbit_invade.Group_could_join",
          "{'could':1,'is_win':0,'rabbit_lock':0}");
  auto infos = std::make_shared<int>(0);
  g.On("Rabbit_invade.Info", [infos](FakeGameServer& s, const ReceivedRequest& r) {
    const std::string rabbits =
        (*infos)++ == 0 ? "[{'index':0,'injured':0},{'index':1,'injured':0}]" : "[]";
    s.SendToClient(r.client, s.Frame("Rabbit_invade.Info",
                                     "{'could_join':1,'left_secs':900,'taked':0,'award_fames':0,"
                                     "'rabbits':" +
                                         rabbits + ",'in_cage':[]}"));
  });
  auto challenges = std::make_shared<int>(0);
  const std::string start = a.StartBattle();
  g.On("Rabbit_invade.Start_battle",
       [challenges, start](FakeGameServer& s, const ReceivedRequest& r) {
         if ((*challenges)++ == 0) {
           s.SendToClient(r.client, s.Frame("Rabbit_invade.Start_battle", "{'state':0}"));
           s.SendToClient(r.client, s.Frame("Battle.Start_battle", start));
           return;
         }
         s.Push("Rabbit_invade.Notify_rank", "{}");
         s.SendToClient(r.client, s.Frame("Rabbit_invade.Start_battle", "{'state':1}"));
       });
  g.Reply("Rabbit_invade.Awards", "Rabbit_invade.Awards",
          "{'left_secs':0,'taked':0,'award_fames':30}");
  g.Reply("Rabbit_invade.Take_awards", "Rabbit_invade.Take_awards", "{}");

  std::string players;
  for (int pos : {1, 2, 4}) {
    players += std::string(players.empty() ? "" : ",") + "{'pos':" + std::to_string(pos) +
               ",'pid':" + std::to_string(kRivalId + pos) + ",'state':0,'delay':0}";
  }
  const int64_t open = a.S().timers.server_clock - 305;
  g.Reply("Group_school.Enter", "Group_school.Enter",
          "{'end_time':" + std::to_string(open + 1200) + ",'open_time':" + std::to_string(open) +
              ",'question_index':0,'question_id':0,'answer_a':'','answer_b':'','answer_c':'',"
              "'answer_d':'','players':[" +
              players + "]}");
  g.On("Group_school.Sit_down", [](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(r.client, s.Frame("Group_school.Sit_down", "{'result':0}"));
    s.Push("Group_school.Notify_player_sit",
           "{'pid':" + std::to_string(kOwnId) + ",'state':0,'delay':0,'pos':" +
               std::to_string(protocol::JsonMemberInt(r.fields, "pos")) + "}");
    s.SendLater(5000, s.Frame("Group_school.Notify_question_info",
                              "{'question_index':11,'question_id':31,'answer_a':'东',"
                              "'answer_b':'南','answer_c':'西','answer_d':'北'}"));
  });
  g.On("Group_school.Answer", [](FakeGameServer& s, const ReceivedRequest& r) {
    s.SendToClient(
        r.client,
        s.Frame("Group_school.Answer",
                "{'result':0,'key_index':" +
                    std::to_string(protocol::JsonMemberInt(r.fields, "answer_index")) + "}"));
    s.Push("Group_school.Notify_end", "{}");
  });
}

TEST(GuildEventPass, TheLogShowsTheRabbitsFoughtTheAwardTakenAndTheClassAnswered) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmEvents(a);
  PlayEvents(a);
  platform::ProgramTimer auto_play_timer(a.f.clock, [] {});

  OnAutoPlayTimer(auto_play_timer);

  const std::vector<std::string> lines = session::LogLines(a.f.t.ui);
  EXPECT_TRUE(InOrder(
      lines, {"[兔帮踢馆]进入帮派", "[兔帮踢馆]挑战兔子", "[战斗]开始", "[战斗]本次战斗共用1回合,",
              "[兔帮踢馆]挑战兔子", "[兔帮踢馆]兔子全部消灭了", "[兔帮踢馆]发起挑战失败，重新进入",
              "[兔帮踢馆]领奖成功", "[帮派学院]进入课堂", "[帮派学院]找第3个位置坐下",
              "[帮派学院]坐下成功", "[帮派学院]第11题：日落何方？", "[帮派学院]答题：C",
              "[帮派学院]回答正确", "[帮派学院]退出课堂"}))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(a.Count("Rabbit_invade.Take_awards"), 1u);
  EXPECT_EQ(a.Count("Group_school.Answer"), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(a.Last("Group_school.Answer"), "answer_index"), 2);
  for (const ReceivedRequest& r : a.f.game.requests()) {
    EXPECT_NE(r.module, "Ice_fire") << r.Key();
    EXPECT_NE(r.action, "Get_cross_server_id");
  }
  EXPECT_EQ(a.S().events.ice_fire.window, 0);
  // Both events are done: the next pass comes at its usual pace.
  EXPECT_EQ(a.f.t.ui.LabelText(kPassCountdownLabel), "00:02:00");
  EXPECT_EQ(a.S().run_state.pass_busy, 0);
}

}  // namespace
}  // namespace autoplay
