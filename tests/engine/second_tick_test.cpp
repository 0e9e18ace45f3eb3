/*
 * Tests OnRunSecondTick, the once-a-second update, along with ConvertClockText and
 * DecrementClockText. FieldsOf points at every countdown-like field of the session and gives the
 * value each must hold after one tick from 5. That value is 4 for a field counted down, 6 for the
 * server clock and 5 for a field left alone. Further tests cover counters at 0 or below, the
 * stamina countdown restart, strengthen cooldowns, waits pushed onto the connection, and the
 * countdown labels and list cells of the UI. The label test drives the tick through a ProgramTimer
 * on the test clock, so each advance of 1000 ms runs one tick.
 */
#include "engine/second_tick.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link/wait_stack.h"
#include "support/test_program.h"

namespace engine {
namespace {

using testing_support::TestProgram;

struct Field {
  const char* name;
  // Points into the session passed to FieldsOf, so it is valid only while that session lives.
  int32_t* value;
  int32_t after;  // after one tick from 5
};

// Every countdown-like word of the timers, the connection and the event blocks.
std::vector<Field> FieldsOf(session::GameSession& s) {
  auto& t = s.timers;
  auto& e = s.events;
  return {
      {"wait_counter", &s.connection.wait_counter, 4},
      {"server_clock", &t.server_clock, 6},
      {"pass_countdown", &t.pass_countdown, 4},
      {"physical_countdown", &t.physical_countdown, 4},
      {"sweep_countdown", &t.sweep_countdown, 4},
      {"practice_countdown", &t.practice_countdown, 4},
      {"escort_countdown", &t.escort_countdown, 4},
      {"rob_countdown", &t.rob_countdown, 4},
      {"goblin_countdown", &t.goblin_countdown, 4},
      {"arena_countdown", &t.arena_countdown, 4},
      {"bounty_countdown", &t.bounty_countdown, 4},
      {"racing_reward_countdown", &t.racing_reward_countdown, 4},
      {"black_market_countdown", &t.black_market_countdown, 4},
      {"last_keepalive", &t.last_keepalive, 5},
      {"clock_offset", &t.clock_offset, 5},
      {"rob_refresh_time", &t.rob_refresh_time, 5},
      {"holy_land.window", &e.holy_land.window, 4},
      {"holy_land.revival_cd", &e.holy_land.revival_cd, 4},
      {"holy_land.enemy_level", &e.holy_land.enemy_level, 5},
      {"multi_mission.window", &e.multi_mission.window, 4},
      {"multi_mission.remain_times", &e.multi_mission.remain_times, 5},
      {"twin_dragons.variant", &e.twin_dragons.variant, 5},
      {"twin_dragons.window", &e.twin_dragons.window, 4},
      {"twin_dragons.remain_times", &e.twin_dragons.remain_times, 5},
      {"sword_tournament.window", &e.sword_tournament.window, 4},
      {"sword_tournament.remain_times", &e.sword_tournament.remain_times, 5},
      {"camp.window", &e.camp.window, 4},
      {"camp.stage", &e.camp.stage, 5},
      {"camp.cd_time", &e.camp.cd_time, 4},
      {"ice_fire.window", &e.ice_fire.window, 4},
      {"ice_fire.revival_cd", &e.ice_fire.revival_cd, 4},
      {"ice_fire.start_time", &e.ice_fire.start_time, 5},
      {"peak_duel.variant", &e.peak_duel.variant, 5},
      {"peak_duel.window", &e.peak_duel.window, 4},
      {"rabbit_invasion.window", &e.rabbit_invasion.window, 5},
      {"rabbit_invasion.left_secs", &e.rabbit_invasion.left_secs, 5},
      {"guild_fight.window", &e.guild_fight.window, 5},
      {"championship.window", &e.championship.window, 5},
      {"guild_school.window", &e.guild_school.window, 5},
      {"guild_school.delay", &e.guild_school.delay, 5},
      {"guild_battle.window", &e.guild_battle.window, 5},
      {"cross_contest.window", &e.cross_contest.window, 4},
      {"panning.window", &e.panning.window, 4},
      {"panning.wear", &e.panning.wear, 5},
      {"cross_login.sid", &e.cross_login.sid, 5},
  };
}

TEST(OnRunSecondTick, CountsDownExactlyTheTickedCounters) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  std::vector<Field> fields = FieldsOf(s);
  // All fields start at 5, so one tick shows which are lowered, which are raised and which are
  // untouched.
  for (Field& f : fields) *f.value = 5;
  OnRunSecondTick(s);
  for (const Field& f : fields) EXPECT_EQ(*f.value, f.after) << f.name;
}

TEST(OnRunSecondTick, CountersAtZeroOrBelowStay) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  std::vector<Field> fields = FieldsOf(s);
  // From 0 or -1 every field is left as it was, the server clock included. The exception is
  // physical_countdown, which is refilled to 1800.
  for (int32_t start : {0, -1}) {
    for (Field& f : fields) *f.value = start;
    OnRunSecondTick(s);
    for (const Field& f : fields) {
      // The stamina countdown alone starts over.
      const int32_t expected = std::string(f.name) == "physical_countdown" ? 1800 : start;
      EXPECT_EQ(*f.value, expected) << f.name << " from " << start;
    }
  }
}

TEST(OnRunSecondTick, ServerClockAndStaminaCountdown) {
  struct Case {
    int32_t server_clock;
    int32_t physical;
    int32_t server_clock_after;
    int32_t physical_after;
  };
  // A clock of 0 is not advanced. A stamina countdown of 1 reaches 0 on this tick and is only
  // refilled to 1800 on a later tick that starts at 0.
  const Case cases[] = {
      {0, 0, 0, 1800},
      {100, 1800, 101, 1799},
      {1'700'000'000, 1, 1'700'000'001, 0},
  };
  for (const Case& c : cases) {
    TestProgram t;
    session::GameSession& s = *t.context().session;
    s.timers.server_clock = c.server_clock;
    s.timers.physical_countdown = c.physical;
    OnRunSecondTick(s);
    EXPECT_EQ(s.timers.server_clock, c.server_clock_after);
    EXPECT_EQ(s.timers.physical_countdown, c.physical_after);
  }
}

TEST(OnRunSecondTick, StrengthenCooldownsAtOneOrMoreAreLowered) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  // Only entries of 1 or more are lowered; 0 and -1 stay as they are.
  s.timers.strengthen_cooldowns = {0, 1, 60, -1, 2};
  OnRunSecondTick(s);
  EXPECT_EQ(s.timers.strengthen_cooldowns, (std::vector<int32_t>{0, 0, 59, -1, 1}));
}

TEST(OnRunSecondTick, PendingWaitsAreCountedDown) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  // The outer wait starts at 4 and the inner at 1. After one tick they are 3 and 0, and the
  // connection names Town.Move as awaited with a wait_counter of 0. A second tick leaves the inner
  // at 0.
  auto outer = protocol::PushWait(s.connection, "Player.Info", 4, 0);
  auto inner = protocol::PushWait(s.connection, "Town.Move", 1, 1);
  OnRunSecondTick(s);
  EXPECT_EQ(outer->counter, 3);
  EXPECT_EQ(inner->counter, 0);
  EXPECT_EQ(s.connection.awaited, "Town.Move");
  EXPECT_EQ(s.connection.wait_counter, 0);
  OnRunSecondTick(s);
  EXPECT_EQ(outer->counter, 2);
  EXPECT_EQ(inner->counter, 0);
}

TEST(OnRunSecondTick, LetsTheCountdownLabelsCountDownOncePerTick) {
  TestProgram t;
  auto& labels = t.ui.labels;
  labels["练功时间"] = "00:00:01";
  labels["体力时间"] = "";
  labels["扫荡时间"] = "01:00:00";
  labels["黑市刷新时间"] = "abc";
  labels["挂机时间"] = "00:00:00";
  // List rows whose second cell is empty or missing are left as they are; only a filled time cell
  // is counted down.
  t.ui.lists[kStrengthenList] = {{"1", "00:00:02"}, {"2", ""}, {"3", "00:00:00"}, {"4"}};
  platform::ProgramTimer tick(t.clock, [&t] { OnRunSecondTick(*t.context().session); });
  tick.Start(1000);
  // One advance of 1000 ms fires the timer once. The later advance of 2000 ms fires it twice,
  // which takes 扫荡时间 from 00:59:59 to 00:59:57.
  t.clock.Advance(1000);
  EXPECT_EQ(labels["练功时间"], "00:00:00");
  EXPECT_EQ(labels["扫荡时间"], "00:59:59");
  // Text that is not a clock reading becomes 00:00:00 on its first tick.
  EXPECT_EQ(labels["黑市刷新时间"], "00:00:00") << "not clock text";
  // A free queue keeps its clock text; the list never shows a blank time for it.
  EXPECT_EQ(t.ui.lists[kStrengthenList],
            (std::vector<std::vector<std::string>>{
                {"1", "00:00:01"}, {"2", ""}, {"3", "00:00:00"}, {"4"}}));
  t.clock.Advance(2000);
  EXPECT_EQ(labels["练功时间"], "00:00:00") << "stays at zero";
  EXPECT_EQ(labels["体力时间"], "") << "an empty label stays empty";
  EXPECT_EQ(labels["挂机时间"], "00:00:00");
  EXPECT_EQ(labels["扫荡时间"], "00:59:57");
  EXPECT_EQ(t.ui.lists[kStrengthenList],
            (std::vector<std::vector<std::string>>{
                {"1", "00:00:00"}, {"2", ""}, {"3", "00:00:00"}, {"4"}}));
  // Labels the test never set must still read empty, so a tick writes no text to a blank label.
  for (const char* label : kCountdownLabels) {
    if (!labels.count(label)) {
      EXPECT_EQ(t.ui.LabelText(label), "") << label;
    }
  }
}

TEST(ConvertClockText, SecondsToHoursMinutesSeconds) {
  struct Case {
    const char* seconds;
    const char* expected;
  };
  // Hours are not capped, so 360000 seconds gives 100:00:00. Negative, empty or non-numeric text
  // gives 00:00:00.
  const Case cases[] = {
      {"0", "00:00:00"},      {"9", "00:00:09"},       {"59", "00:00:59"},    {"61", "00:01:01"},
      {"3599", "00:59:59"},   {"3600", "01:00:00"},    {"86399", "23:59:59"}, {"90000", "25:00:00"},
      {"359999", "99:59:59"}, {"360000", "100:00:00"}, {"-5", "00:00:00"},    {"", "00:00:00"},
      {"abc", "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertClockText(c.seconds), c.expected) << c.seconds;
}

TEST(DecrementClockText, OneSecondLess) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The seconds borrow from the minutes and hours, so 100:00:00 becomes 99:59:59. A zero time
  // stays at zero. Text without three fields, such as 12:34, gives 00:00:00. Single digits are
  // padded, so 1:2:3 becomes 01:02:02.
  const Case cases[] = {
      {"00:00:01", "00:00:00"}, {"00:00:00", "00:00:00"},  {"01:00:00", "00:59:59"},
      {"00:01:00", "00:00:59"}, {"100:00:00", "99:59:59"}, {"abc", "00:00:00"},
      {"", "00:00:00"},         {"12:34", "00:00:00"},     {"1:2:3", "01:02:02"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecrementClockText(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace engine
