/*
 * Checks the daily quest handlers row by row against prepared points and award state. It then runs
 * a routed game with the automatic award claim switched on, to show that a rise in points arriving
 * during a claim run is claimed afterwards and that no award is sent twice.
 */
#include "handlers/daily_quest_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "handler_test_util.h"
#include "routed_game.h"
#include "session/settings_access.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

void Prepare(session::GameSession& s) {
  s.player.active_num = 7;
  // State 5 is bits 1 and 4. Each info row replaces it, and a missing member reads as 0.
  s.run_state.daily_award_state = 5;
}

TEST(DailyQuestHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      // The automatic claim is off by default: only the points change.
      {"points change",
       "Active_num_change",
       "{'active_num':120}",
       [](Records& r) { r.player.active_num = 120; },
       {}},
      {"award", "Award", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"login info",
       "Daily_quest_info_for_login",
       "{'award_state':6,'active_num':90}",
       [](Records& r) {
         r.run_state.daily_award_state = 6;
         r.player.active_num = 90;
       },
       {}},
      {"info",
       "Info",
       "{'award_state':0,'active_num':30}",
       [](Records& r) {
         r.run_state.daily_award_state = 0;
         r.player.active_num = 30;
       },
       {}},
      {"info without members",
       "Info",
       "{}",
       [](Records& r) {
         r.run_state.daily_award_state = 0;
         r.player.active_num = 0;
       },
       {}},
      {"action in other case", "info", "{'award_state':1,'active_num':1}", nullptr, {}},
  };
  h.RunCases(HandleDailyQuestResponse, cases, Prepare);
}

TEST(DailyQuestClaims, APointsChangeDuringAClaimRunIsClaimedAfterItAndNoIdTwice) {
  testing::RoutedGame r(9007199254740993);
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::GameSession& s = *r.g.session;
  session::SetSettingBool(s.settings, "自动日常奖励", true);
  // func_key is set equal to the last value of the 日常助手 FuncList row below, which the automatic
  // claim needs reached before it runs.
  s.player.func_key = 565;
  testing::SetTable("FuncList", "{'日常助手':[0,'日常助手',0,565]}");
  // Awards 1 to 3, of bit values 1, 2 and 4, need more than 10, 60 and 90 points.
  testing::SetTable("DailyQuestAwardList",
                    "{'1':[1,'一',1,0,10],'2':[2,'二',2,0,60],'3':[3,'三',4,0,90]}");
  std::vector<int> claimed;
  r.g.server.On("Daily_quest.Award",
                [&](testing_support::FakeGameServer& f, const testing_support::ReceivedRequest& q) {
                  claimed.push_back(protocol::JsonMemberInt(q.fields, "award_id"));
                  // The points grow again while the first award is claimed.
                  if (claimed.size() == 1)
                    f.Push("Daily_quest.Active_num_change", "{'active_num':100}");
                  f.Push("Daily_quest.Award", "{}");
                });
  // 70 points pass the thresholds 10 and 60, so awards 1 and 2 are claimed. The push of 100 during
  // the first claim then makes award 3 due as well.
  r.g.server.Push("Daily_quest.Active_num_change", "{'active_num':70}");
  platform::WaitPumpingUntil(r.g.program.clock, 10000, [&] { return claimed.size() >= 3; });
  // Extra pumping after the third claim gives any duplicate claim time to arrive; the final state
  // 7 is bits 1 + 2 + 4.
  platform::WaitPumpingEvents(r.g.program.clock, 2000);
  EXPECT_EQ(claimed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.run_state.daily_award_state, 7);
  EXPECT_EQ(s.player.active_num, 100);
}

}  // namespace
}  // namespace handlers
