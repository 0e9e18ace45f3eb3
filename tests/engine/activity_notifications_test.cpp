/*
 * Tests the three activity notification handlers and the holding back of peak duel work during a
 * battle. In the table test, each case resets the session to a fresh GameSession and sets the
 * server clock to kNow. It then runs the optional prepare step, feeds the single-quoted answer to
 * OnActivityRemind, OnActivityStart or OnActivityEnd, and runs the optional check. Each case also
 * compares the log lines in order and counts the schedule list, which shows whether the handler
 * rebuilt the schedule. The second test installs a counting peak duel routine and follows it
 * through a battle and through a session whose state changes before RunWorkAfterBattle.
 */
#include "engine/activity_notifications.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/battle_queue.h"
#include "engine/event_schedule.h"
#include "engine_test_util.h"
#include "support/test_program.h"

namespace engine {
namespace {

using testing::Json;
using testing::LogLines;
using testing_support::TestProgram;

// The virtual clock's second, which a remind takes as the server clock.
constexpr int64_t kNow = 1'700'000'000;

// One row of the table. A null prepare or check is skipped by the loop, and an empty log means the
// handler must write no log line at all.
struct NotificationCase {
  const char* name;
  void (*handle)(session::GameSession&, const protocol::JsonValue&);
  std::string answer;
  std::function<void(session::GameSession&)> prepare;
  std::function<void(const session::GameSession&)> check;
  std::vector<std::string> log;
};

// Builds a remind answer with a single entry and camp_side 1. Json turns the single quotes into
// double quotes before parsing.
std::string Remind(int type, int64_t time) {
  return "{'reminds':[{'activity_type':" + std::to_string(type) +
         ",'time':" + std::to_string(time) + "}],'camp_side':1}";
}

std::string Type(int type) { return "{'activity_type':" + std::to_string(type) + "}"; }

TEST(ActivityNotifications, EachTypeSetsItsBlockAndLogs) {
  TestProgram t;
  const std::vector<NotificationCase> cases = {
      {"remind in the future",
       OnActivityRemind,
       Remind(3, kNow + 5000),
       nullptr,
       [](const session::GameSession& s) {
         // A future remind sets the window to 310 seconds, shown as 00:05:10. The cases here get
         // 310 whether the remind is 5000, 9 or 0 seconds ahead of kNow.
         EXPECT_EQ(s.events.sword_tournament.window, 310);
         EXPECT_EQ(s.events.sword_tournament.remain_times, 10);
       },
       {"[定时活动]【华山论剑】00:05:10后开始"}},
      {"remind already begun",
       OnActivityRemind,
       Remind(0, kNow - 1),
       nullptr,
       [](const session::GameSession& s) {
         // A time one second before the server clock counts as begun: the window is 0 and the log
         // says it has already started.
         EXPECT_EQ(s.events.multi_mission.window, 0);
         EXPECT_EQ(s.events.multi_mission.remain_times, 4);
       },
       {"[定时活动]【多人关卡】已经开始了"}},
      {"remind at the exact second counts as to come",
       OnActivityRemind,
       Remind(6, kNow),
       nullptr,
       [](const session::GameSession& s) { EXPECT_EQ(s.events.holy_land.window, 310); },
       {"[定时活动]【守护圣地】00:05:10后开始"}},
      {"remind of the camp contest takes the side",
       OnActivityRemind,
       Remind(2, kNow + 9),
       nullptr,
       [](const session::GameSession& s) {
         // For the camp contest the window stays 0 even though the remind is 9 seconds ahead. The
         // side is copied from the answer's camp_side of 1, and the stage becomes 1.
         EXPECT_EQ(s.events.camp.window, 0);
         EXPECT_EQ(s.events.camp.camp_side, 1);
         EXPECT_EQ(s.events.camp.stage, 1);
       },
       {"[定时活动]【剑气之争】00:05:10后开始"}},
      {"remind of an unknown type logs without a name",
       OnActivityRemind,
       Remind(15, kNow + 9),
       nullptr,
       nullptr,
       {"[定时活动]00:05:10后开始"}},
      {"remind of the cross-server twin dragons",
       OnActivityRemind,
       Remind(10, kNow + 9),
       [](session::GameSession& s) {
         // Fills the blacklist first, so the check can show that the remind empties it.
         s.events.twin_dragons.blacklist = {"a", "b"};
       },
       [](const session::GameSession& s) {
         // The variant takes the activity type itself: 10 here, and 1 for the same-server start
         // case below.
         EXPECT_EQ(s.events.twin_dragons.variant, 10);
         EXPECT_EQ(s.events.twin_dragons.window, 310);
         EXPECT_EQ(s.events.twin_dragons.remain_times, 10);
         EXPECT_TRUE(s.events.twin_dragons.blacklist.empty());
       },
       {"[定时活动]【跨服双龙决】00:05:10后开始"}},
      {"remind of panning",
       OnActivityRemind,
       Remind(18, kNow + 9),
       nullptr,
       [](const session::GameSession& s) {
         // The wear flag goes to 1 on a remind, and the end case below puts it back to 0.
         EXPECT_EQ(s.events.panning.window, 310);
         EXPECT_EQ(s.events.panning.wear, 1);
       },
       {"[定时活动]【采金热】00:05:10后开始"}},
      {"start shortens a running pass",
       OnActivityStart,
       Type(6),
       [](session::GameSession& s) { s.timers.pass_countdown = 95; },
       [](const session::GameSession& s) {
         // A pass countdown of 95 is cut to 3 and the revival cooldown is set to 180.
         EXPECT_EQ(s.events.holy_land.window, 0);
         EXPECT_EQ(s.events.holy_land.revival_cd, 180);
         EXPECT_EQ(s.timers.pass_countdown, 3);
       },
       {"[定时活动]【守护圣地】活动开始了"}},
      {"start leaves a pass countdown of 0",
       OnActivityStart,
       Type(9),
       [](session::GameSession& s) { s.timers.pass_countdown = 0; },
       [](const session::GameSession& s) {
         // A countdown already at 0 stays at 0; start does not raise it to 3.
         EXPECT_EQ(s.events.ice_fire.window, 0);
         EXPECT_EQ(s.timers.pass_countdown, 0);
       },
       {"[定时活动]【跨服战场】活动开始了"}},
      {"start of the same-server twin dragons",
       OnActivityStart,
       Type(1),
       nullptr,
       [](const session::GameSession& s) {
         EXPECT_EQ(s.events.twin_dragons.variant, 1);
         EXPECT_EQ(s.events.twin_dragons.window, 0);
       },
       {"[定时活动]【双龙决】活动开始了"}},
      {"start of the cross contest closes it",
       OnActivityStart,
       Type(17),
       nullptr,
       [](const session::GameSession& s) { EXPECT_EQ(s.events.cross_contest.window, -1); },
       {"[定时活动]【天下无双】活动开始了"}},
      {"start of a forecast only rebuilds", OnActivityStart, Type(14), nullptr, nullptr, {}},
      {"end of the holy land",
       OnActivityEnd,
       Type(6),
       [](session::GameSession& s) { protocol::JsonParse(s.events.holy_land.enemies, "[1]"); },
       [](const session::GameSession& s) {
         // End closes the window with -1 and replaces the enemy list with an empty array.
         EXPECT_EQ(s.events.holy_land.window, -1);
         EXPECT_EQ(protocol::JsonToText(s.events.holy_land.enemies), "[]");
       },
       {"[定时活动]【守护圣地】活动结束了"}},
      {"end of the camp contest",
       OnActivityEnd,
       "{'activity_type':2,'camp_win_side':0}",
       nullptr,
       [](const session::GameSession& s) {
         // A camp_win_side of 0 adds its winner line before the end line, and the side and stage
         // go back to -1 and 0.
         EXPECT_EQ(s.events.camp.window, -1);
         EXPECT_EQ(s.events.camp.camp_side, -1);
         EXPECT_EQ(s.events.camp.stage, 0);
       },
       {"[剑气之争]剑宗胜利", "[定时活动]【剑气之争】活动结束了"}},
      {"end of the peak duel",
       OnActivityEnd,
       Type(8),
       [](session::GameSession& s) { s.events.peak_duel.variant = 8; },
       [](const session::GameSession& s) {
         // The variant set in prepare is cleared to 0 by the end.
         EXPECT_EQ(s.events.peak_duel.window, -1);
         EXPECT_EQ(s.events.peak_duel.variant, 0);
       },
       {"[定时活动]【跨服巅峰对决】活动结束了"}},
      {"end of panning",
       OnActivityEnd,
       Type(18),
       nullptr,
       [](const session::GameSession& s) {
         EXPECT_EQ(s.events.panning.window, -1);
         EXPECT_EQ(s.events.panning.wear, 0);
       },
       {"[定时活动]【采金热】活动结束了"}},
      {"end of an unknown type", OnActivityEnd, Type(16), nullptr, nullptr, {}},
  };
  for (const NotificationCase& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = *t.context().session;
    // Assigning a fresh session keeps one case's state from leaking into the next.
    s = session::GameSession();
    // Set after the reset and before prepare, so each remind time is compared with kNow.
    s.timers.server_clock = static_cast<int32_t>(kNow);
    if (c.prepare) c.prepare(s);
    t.ui.runs.clear();
    // Clearing the log runs and erasing the list means the checks that follow see only what this
    // handler wrote.
    t.ui.lists.erase(kScheduleList);
    c.handle(s, Json(c.answer));
    if (c.check) c.check(s);
    EXPECT_EQ(LogLines(t.ui), c.log);
    // Start and end rebuild the schedule (and clear its list); a remind does not.
    EXPECT_EQ(t.ui.lists.count(kScheduleList), c.handle == OnActivityRemind ? 0u : 1u);
  }
}

TEST(ActivityNotifications, PeakDuelStartsAtOnceOrWhenTheBattleEnds) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  s.state = 3;
  int runs = 0;
  // The routine only counts its calls. It is removed at the end so other tests do not see it.
  InstalledEventRoutines().peak_duel = [&runs](session::GameSession&) { ++runs; };

  OnActivityStart(s, Json(Type(4)));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(s.events.peak_duel.variant, 4);
  EXPECT_EQ(LogLines(t.ui).front(), "[定时活动]【巅峰对决】活动开始了");

  s.run_state.in_battle = 1;
  // While in battle, a start only queues the peak duel work; RunWorkAfterBattle then runs it once
  // and empties the queue.
  OnActivityStart(s, Json(Type(7)));
  EXPECT_EQ(runs, 1) << "no fight inside a fight";
  s.run_state.in_battle = 0;
  RunWorkAfterBattle(s);
  EXPECT_EQ(runs, 2);
  RunWorkAfterBattle(s);
  EXPECT_EQ(runs, 2) << "held-back work runs once";

  // Work held back for a session that left the game is dropped.
  s.run_state.in_battle = 1;
  OnActivityStart(s, Json(Type(8)));
  // The state changes between queueing and RunWorkAfterBattle, so the queued work is discarded
  // unrun.
  s.state = 4;
  RunWorkAfterBattle(s);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(s.after_battle.empty());
  InstalledEventRoutines().peak_duel = nullptr;
}

}  // namespace
}  // namespace engine
