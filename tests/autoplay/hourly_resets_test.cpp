/*
 * Tests OnFiveMinuteTimer in two parts. The hourly resets and the day change follow the game
 * server's clock, which is the machine's time plus clock_offset. The automatic shutdown or exit
 * follows the machine's own local hour. ResetFixture puts a virtual clock on a UTC machine,
 * records every system command instead of running it, and turns a program end into a thrown
 * ProgramEnded. Each case builds a fresh fixture, sets the session, moves the clock and fires the
 * timer directly, then checks the done flags, log lines, commands, exit code and the timer's
 * period.
 */
#include "autoplay/hourly_resets.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "platform/numbered_file.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/shutdown.h"
#include "road/road_fixture.h"
#include "support/test_program.h"

namespace autoplay {
namespace {

// Game time 2024-03-10 00:00:00 (UTC+8) as Unix seconds; the machine's zone is UTC.
constexpr int64_t kGameMidnight = 1710000000 - 1710000000 % 86400 - 8 * 3600 + 86400;

// Thrown by the fixture's process-end hook instead of ending the process, so a test can catch it
// around OnFiveMinuteTimer and read the exit code.
struct ProgramEnded {
  int code;
};

// The program on a machine whose local zone is UTC, with system commands recorded.
struct ResetFixture {
  // Moves the machine's clock to `seconds` Unix seconds.
  void SetNow(int64_t seconds) { clock.SetUnixMilliseconds(seconds * 1000); }
  session::GameSession& S() { return *t.context().session; }

  testing_support::TestProgram t;
  // Starts the machine's clock at the game's midnight of the test day, in milliseconds.
  platform::VirtualClock clock{kGameMidnight * 1000, 0};
  platform::ScopedServices services{platform::Services{&clock, &t.ui}};
  // Each argv the code asks to run, in order; the hourly cases expect this list to stay empty.
  std::vector<std::vector<std::string>> commands;
  // What the recording runner reports back; false stands for a shutdown the system refused.
  bool runner_result = true;
  platform::ScopedSystemCommandRunner runner{[this](const std::vector<std::string>& argv) {
    commands.push_back(argv);
    return runner_result;
  }};
  // Throwing unwinds out of OnFiveMinuteTimer, so nothing after the exit call runs.
  platform::ScopedProcessEnd end{[](int code) { throw ProgramEnded{code}; }};
  platform::ProgramTimer timer{clock, [] {}};
};

// Sets five done flags to 1, so a test can see which ones a firing clears back to 0.
void SetDoneFlags(session::GameSession& s) {
  session::RunStateRecord& r = s.run_state;
  r.daily_helper_done = r.hero_missions_done = r.black_market_done = 1;
  r.npc_talk_done = r.mail_done = 1;
}

// last_day_is_today puts the last day change at 00:00:10 of the test day; otherwise it sits at
// 23:50 of the day before.
struct HourCase {
  const char* name;
  int game_seconds;  // since the game's midnight of the test day
  int clock_offset;  // server clock minus the machine's
  bool last_day_is_today;
  int state;
  bool chores_again;  // daily helper, hero missions and black market cleared
  bool day_change;
  bool refresh;  // refresh-player-info set and mail cleared
};

TEST(FiveMinuteTimer, ActsInTheFirstMinutesOfTheGamesHours) {
  // In the "an hour ahead" case, the server is at 03:02 while the machine is at 02:02, and the
  // three-hourly chores still run. In the last case, the server is at 23:53 of the day before
  // while the machine is at 00:03 of a new date, and nothing happens.
  const HourCase cases[] = {
      {"03:02: the three-hourly chores run again", 3 * 3600 + 120, 0, true, 3, true, false, true},
      {"04:02: only the hourly step", 4 * 3600 + 120, 0, true, 2, false, false, true},
      {"00:02, day already changed: no three-hourly step", 120, 0, true, 3, false, false, true},
      {"00:03 on a new date: the day change clears the chores", 180, 0, false, 3, true, true, true},
      {"00:05 on a new date", 300, 0, false, 2, true, true, true},
      {"00:06: too late in the hour", 360, 0, false, 3, false, false, false},
      {"12:07: nothing", 12 * 3600 + 420, 0, true, 3, false, false, false},
      {"no account: resets run, no refresh", 3 * 3600 + 60, 0, true, 0, true, false, false},
      {"link lost: no refresh", 6 * 3600, 0, true, 4, true, false, false},
      {"the server's clock an hour ahead decides the hour", 3 * 3600 + 120, 3600, true, 3, true,
       false, true},
      {"the machine at 00:03, the server 10 minutes behind", -420, -600, false, 3, false, false,
       false},
  };
  for (const HourCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFixture f;
    session::GameSession& s = f.S();
    s.state = c.state;
    s.timers.clock_offset = c.clock_offset;
    SetDoneFlags(s);
    const int64_t server_now = kGameMidnight + c.game_seconds;
    // The machine's time is the server's time minus the offset: for example, -420 - (-600) = +180
    // s past midnight.
    f.SetNow(server_now - c.clock_offset);
    s.timers.last_day = c.last_day_is_today ? platform::UnixToDateTime(kGameMidnight + 10)
                                            : platform::UnixToDateTime(kGameMidnight - 600);
    f.timer.Start(kFiveMinutePeriodMs);

    OnFiveMinuteTimer(f.timer);

    // Cleared chores read 0, untouched ones keep the 1 from SetDoneFlags.
    const int again = c.chores_again ? 0 : 1;
    EXPECT_EQ(s.run_state.daily_helper_done, again);
    EXPECT_EQ(s.run_state.hero_missions_done, again);
    EXPECT_EQ(s.run_state.black_market_done, again);
    EXPECT_EQ(s.run_state.npc_talk_done, c.day_change ? 0 : 1);
    EXPECT_EQ(session::HasLine(f.t.ui, "[系统]跨天初始化"), c.day_change);
    EXPECT_EQ(s.run_state.refresh_player_info, c.refresh ? 1 : 0);
    EXPECT_EQ(s.run_state.mail_done, c.refresh ? 0 : 1);
    EXPECT_TRUE(f.commands.empty());
    // No case changes the timer's period.
    EXPECT_EQ(f.timer.Period(), kFiveMinutePeriodMs);
  }
}

// Fires at 00:03 and again at 00:05 of a new game day. Only the first firing may log the day
// change and reset the counters, and a negative free-painting count must survive the reset.
TEST(FiveMinuteTimer, DayChangeResetsTheDayOnceAndKeepsANegativePaintingCount) {
  for (const int paintings : {0, -1}) {
    SCOPED_TRACE(paintings);
    ResetFixture f;
    session::GameSession& s = f.S();
    s.state = 2;
    s.counters.free_paintings = paintings;
    s.counters.kendo_fights = s.counters.trial_fights = s.counters.paint_battles = 7;
    s.counters.arena_times = s.counters.convoys_left = 0;
    s.run_state.goblin_state = 2;
    s.player.active_num = 90;
    protocol::JsonParse(s.responses.world_situation, "{\"a\":1}");
    protocol::JsonParse(s.responses.trial_info, "{\"a\":1}");
    f.SetNow(kGameMidnight + 180);

    OnFiveMinuteTimer(f.timer);
    f.SetNow(kGameMidnight + 300);
    OnFiveMinuteTimer(f.timer);

    int lines = 0;
    for (const std::string& l : session::LogLines(f.t.ui)) lines += l == "[系统]跨天初始化";
    EXPECT_EQ(lines, 1);
    // last_day records the first firing, not the second one.
    EXPECT_EQ(s.timers.last_day, platform::UnixToDateTime(kGameMidnight + 180));
    const session::ActivityCounters& c = s.counters;
    // Expected values after the reset, in order. free_paintings becomes 1 from 0, while -1 stays
    // -1.
    EXPECT_EQ(
        (std::vector<int>{c.convoys_left, c.robberies_left, c.chop_goblin_times,
                          c.ghost_mission_times, c.arena_times, c.despair_power, c.free_sword_draws,
                          c.rabbit_treasure_times, c.divinations, c.free_paintings, c.kendo_fights,
                          c.trial_fights, c.paint_battles}),
        (std::vector<int>{1, 1, 1, 3, 1, 120, 6, 2, 2, paintings < 0 ? paintings : 1, 0, 0, 0}));
    EXPECT_EQ(s.run_state.goblin_state, 0);
    EXPECT_EQ(s.player.active_num, 0);
    // Each cached server response is emptied back to an empty object.
    for (const protocol::JsonValue* slot :
         {&s.responses.world_situation, &s.responses.trial_info, &s.responses.reward_list,
          &s.responses.train_buddies, &s.responses.rabbit_treasure_info}) {
      EXPECT_EQ(protocol::JsonToText(*slot), "{}");
    }
    // The schedule was rebuilt, its list shown anew.
    EXPECT_EQ(f.t.ui.lists.count("活动_列表框"), 1u);
  }
}

struct ShutdownCase {
  const char* name;
  bool auto_shutdown;
  bool auto_exit;
  bool forced;
  int local_seconds;  // of the machine's day
  bool accepted;
  std::vector<std::vector<std::string>> commands;
  std::optional<int> exit_code;
  const char* line;
  int period;
};

// Shutdown and exit act only within the first minutes of shutdown_time (22) on the machine's
// clock. A refused shutdown logs a failure and shortens the period to kShutdownRetryPeriodMs. Exit
// alone ends the program with 0.
TEST(FiveMinuteTimer, ShutsDownOrExitsAtTheSetHourOfTheMachinesClock) {
  const std::vector<std::string> plain = {"shutdown", "-h", "now"};
  const std::vector<std::string> forced = {"systemctl", "poweroff", "--ignore-inhibitors"};
  // 22:06 is already past the first minutes and does nothing, while 22:04 still counts. 21:01 is
  // the wrong hour.
  const ShutdownCase cases[] = {
      {"shutdown accepted",
       true,
       false,
       false,
       22 * 3600,
       true,
       {plain},
       {},
       "[系统]自动关机开始",
       kFiveMinutePeriodMs},
      {"forced shutdown",
       true,
       false,
       true,
       22 * 3600 + 300,
       true,
       {forced},
       {},
       "[系统]自动关机开始",
       kFiveMinutePeriodMs},
      {"shutdown refused: tried again sooner",
       true,
       false,
       false,
       22 * 3600 + 120,
       false,
       {plain},
       {},
       "[系统]自动关机失败",
       kShutdownRetryPeriodMs},
      {"exit as well: only the shutdown",
       true,
       true,
       false,
       22 * 3600 + 60,
       true,
       {plain},
       {},
       "[系统]自动关机开始",
       kFiveMinutePeriodMs},
      {"exit as well, shutdown refused: not ended",
       true,
       true,
       false,
       22 * 3600 + 60,
       false,
       {plain},
       {},
       "[系统]自动关机失败",
       kShutdownRetryPeriodMs},
      {"exit alone ends the program with 0",
       false,
       true,
       false,
       22 * 3600 + 240,
       true,
       {},
       0,
       nullptr,
       kFiveMinutePeriodMs},
      {"past the first minutes",
       true,
       true,
       false,
       22 * 3600 + 360,
       true,
       {},
       {},
       nullptr,
       kFiveMinutePeriodMs},
      {"another hour",
       true,
       true,
       false,
       21 * 3600 + 60,
       true,
       {},
       {},
       nullptr,
       kFiveMinutePeriodMs},
  };
  for (const ShutdownCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFixture f;
    app::ProgramGlobals& g = f.t.context().globals;
    g.auto_shutdown = c.auto_shutdown;
    g.auto_exit = c.auto_exit;
    g.shutdown_forced = c.forced;
    g.shutdown_time = 22;
    f.runner_result = c.accepted;
    // 22:00 on the machine's UTC clock is 06:00 in the game: a three-hourly hour.
    f.SetNow(kGameMidnight + 8 * 3600 + c.local_seconds);
    // 06:0x in the game is a three-hourly hour, so the hourly step would clear this flag if it
    // ran.
    f.S().run_state.daily_helper_done = 1;
    QTemporaryDir dir;
    // Opens a real file so the test can see whether ending the program closed it.
    const int file = platform::OpenNumberedFile((dir.path() + "/debug.txt").toStdString());
    ASSERT_GT(file, 0);
    f.timer.Start(kFiveMinutePeriodMs);

    std::optional<int> exit_code;
    try {
      OnFiveMinuteTimer(f.timer);
    } catch (const ProgramEnded& ended) {
      exit_code = ended.code;
    }

    EXPECT_EQ(f.commands, c.commands);
    EXPECT_EQ(exit_code, c.exit_code);
    // Ending the program closes its open files first.
    EXPECT_EQ(platform::IsNumberedFileOpen(file), !exit_code.has_value());
    // Closes the file if it is still open, so no case leaves a file open.
    platform::CloseNumberedFile(file);
    for (const char* line : {"[系统]自动关机开始", "[系统]自动关机失败"}) {
      // A case expects exactly one of the two shutdown lines, or neither.
      EXPECT_EQ(session::HasLine(f.t.ui, line), c.line && std::string(c.line) == line) << line;
    }
    EXPECT_EQ(f.timer.Period(), c.period);
    // A shutdown attempt ends the firing before the hourly resets.
    if (!c.commands.empty()) {
      // The flag is still 1, so the hourly resets did not run after the shutdown attempt.
      EXPECT_EQ(f.S().run_state.daily_helper_done, 1);
    }
  }
}

}  // namespace
}  // namespace autoplay
