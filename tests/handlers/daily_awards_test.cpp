// The bit rule of the daily activity awards, shared by the daily helper's claims and
// those of the Active_num_change push.
#include "handlers/daily_awards.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "handler_test_util.h"
#include "routed_game.h"
#include "session/settings_access.h"

namespace handlers {
namespace {

// Awards 1 to 4 of bit values 1, 2, 4 and 8 need more than 10, 30, 60 and 90 points;
// award 5 has no row.
void SetAwards() {
  testing::SetTable("DailyQuestAwardList",
                    "{'1':[1,'铜钱',1,0,10],'2':[2,'阅历',2,0,30],'3':[3,'礼券',4,0,60],"
                    "'4':[4,'元宝',8,0,90]}");
  testing::SetTable("FuncList", "{'日常助手':[0,'日常助手',0,30]}");
}

TEST(DailyAwardTaken, TheBitValuesComeOffTheStateFromTheHighestIdDown) {
  testing::HandlerProgram h;
  SetAwards();
  struct Case {
    int64_t state;
    std::vector<int> taken;  // of ids 1 to 5
  };
  const Case cases[] = {
      {0, {5}},  // a row that is missing has the value 0: always taken
      {5, {1, 3, 5}}, {7, {1, 2, 3, 5}}, {8, {4, 5}}, {15, {1, 2, 3, 4, 5}}, {6, {2, 3, 5}},
  };
  for (const Case& c : cases) {
    std::vector<int> taken;
    for (int id = 1; id <= 5; ++id) {
      if (DailyAwardTaken(c.state, id)) taken.push_back(id);
    }
    EXPECT_EQ(taken, c.taken) << c.state;
  }
}

// The push with 60 points over the award state 5 (awards 1 and 3 taken).
TEST(DailyQuestClaims, ThePushClaimsByTheBitRuleBehindItsSettingFeatureAndPoints) {
  struct Case {
    const char* name;
    std::function<void(session::GameSession&)> change;
    int points;
    std::vector<int> claimed;
    int state_after;
  };
  const Case cases[] = {
      {"open", [](session::GameSession&) {}, 60, {2}, 7},
      {"more points", [](session::GameSession&) {}, 91, {2, 4}, 15},
      {"setting off",
       [](session::GameSession& s) { session::SetSettingBool(s.settings, "自动日常奖励", false); },
       60,
       {},
       5},
      {"feature locked", [](session::GameSession& s) { s.player.func_key = 29; }, 60, {}, 5},
      {"no FuncList row",
       [](session::GameSession&) { testing::SetTable("FuncList", "{}"); },
       60,
       {},
       5},
      {"below 50 points", [](session::GameSession&) {}, 49, {}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RoutedGame r(9007199254740993);
    ASSERT_TRUE(r.loaded && r.g.connected);
    session::GameSession& s = *r.g.session;
    SetAwards();
    session::SetSettingBool(s.settings, "自动日常奖励", true);
    s.player.func_key = 30;
    s.run_state.daily_award_state = 5;
    c.change(s);
    std::vector<int> claimed;
    r.g.server.On("Daily_quest.Award", [&](testing_support::FakeGameServer& f,
                                           const testing_support::ReceivedRequest& q) {
      claimed.push_back(protocol::JsonMemberInt(q.fields, "award_id"));
      f.Push("Daily_quest.Award", "{}");
    });
    r.g.server.Push("Daily_quest.Active_num_change",
                    "{'active_num':" + std::to_string(c.points) + "}");
    platform::WaitPumpingEvents(r.g.program.clock, 3000);
    EXPECT_EQ(claimed, c.claimed);
    EXPECT_EQ(s.run_state.daily_award_state, c.state_after);
    EXPECT_EQ(s.player.active_num, c.points);
  }
}

}  // namespace
}  // namespace handlers
