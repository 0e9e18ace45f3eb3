/*
 * Drives OnAutoPlayTimer on a LoopFixture session against the fake server and the test's clock. A
 * table test checks when a firing runs a pass and what the label and timer show after it. The
 * other tests replace pass routines by name with ScopedPassRoutine bodies that record what they
 * see. They check the step order, the requests sent first, the sweep wait after the timed events,
 * the spacing of keep-alives and the switch to a session replaced in the middle of a pass.
 */
#include "autoplay/auto_play_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "autoplay/autoplay_fixture.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace autoplay {
namespace {

using platform::Panel;

// All pass routine names in pass order, timed events first; the order test expects the recorded
// calls to equal this list exactly.
std::vector<std::string> AllRoutineNames() {
  std::vector<std::string> names;
  for (const PassRoutine& r : TimedEventRoutines()) names.emplace_back(r.name);
  for (const PassRoutine& r : LaterRoutines()) names.emplace_back(r.name);
  return names;
}

bool Refreshed(const testing_support::RecordingUiServices& ui, Panel panel) {
  return std::find(ui.refreshes.begin(), ui.refreshes.end(), panel) != ui.refreshes.end();
}

// The session's state, countdown and busy flag before one firing, whether a timed event is due,
// and the expected outcome: a pass or not, and the label text.
struct FiringCase {
  const char* name;
  int state;
  int countdown;
  int busy;
  bool event_due;
  bool pass;
  const char* label;
};

TEST(AutoPlayTimer, RunsAPassOnlyInAutoPlayWithTheCountdownOutAndNoPassRunning) {
  // The label shows the countdown as hours:minutes:seconds, so 75 s reads 00:01:15. After a pass
  // it shows the next countdown: 120 s as 00:02:00, or 3 s while a timed event is due.
  const FiringCase cases[] = {
      {"due: a pass, the next in two minutes", 3, 0, 0, false, true, "00:02:00"},
      {"due with a timed event due: the next in 3 s", 3, 0, 0, true, true, "00:00:03"},
      {"a second of countdown left", 3, 1, 0, false, false, "00:00:01"},
      {"minutes of countdown left", 3, 75, 0, false, false, "00:01:15"},
      {"in game, loop off", 2, 0, 0, false, false, "00:00:00"},
      {"link lost", 4, 0, 0, false, false, "00:00:00"},
      {"a pass already runs", 3, 0, 1, false, false, "00:00:00"},
  };
  for (const FiringCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopFixture l;
    ASSERT_TRUE(l.s);
    l.s->state = c.state;
    l.s->timers.pass_countdown = c.countdown;
    l.s->run_state.pass_busy = c.busy;
    l.SetEventDue(c.event_due);
    // Started at 120000 ms so the checks below show that each firing leaves the timer running with
    // its period set to kAutoPlayPeriodMs.
    l.auto_play_timer.Start(120000);

    OnAutoPlayTimer(l.auto_play_timer);

    EXPECT_EQ(l.f.t.ui.LabelText(kPassCountdownLabel), c.label);
    EXPECT_TRUE(l.auto_play_timer.IsActive());
    EXPECT_EQ(l.auto_play_timer.Period(), kAutoPlayPeriodMs);
    EXPECT_EQ(l.KeepAlives(), c.pass ? 1 : 0);
    EXPECT_EQ(Refreshed(l.f.t.ui, Panel::Player), c.pass);
    EXPECT_EQ(Refreshed(l.f.t.ui, Panel::CountdownLabels), c.pass);
    EXPECT_EQ(l.s->run_state.pass_busy, c.busy);
    // A firing does not count down: without a pass, a countdown of 1 or 75 stays as it was, and
    // the busy flag is unchanged in every row.
    if (!c.pass) {
      EXPECT_EQ(l.s->timers.pass_countdown, c.countdown);
    }
  }
}

TEST(AutoPlayPass, StepsRunInOrderWithTheSweepWaitBetweenTheTimedEventsAndTheRest) {
  LoopFixture l;
  ASSERT_TRUE(l.s);
  session::PlayCharacter(l.f.game, session::Character{});
  EXPECT_TRUE(MissingRoutines().empty());
  l.s->state = 3;
  // The raised flag adds the player-info requests before the first routine; without it only the
  // keep-alive goes out.
  l.s->run_state.refresh_player_info = 1;
  l.auto_play_timer.Start(120000);

  struct Call {
    std::string name;
    size_t requests;    // what the server had received by then
    bool sweep_logged;  // whether the sweep line was in the log by then
    bool timer_active;  // 挂机时钟 is off while the firing runs
    size_t refreshes;
  };
  std::vector<Call> calls;
  std::vector<std::unique_ptr<ScopedPassRoutine>> fills;
  for (const std::string& name : AllRoutineNames()) {
    fills.push_back(std::make_unique<ScopedPassRoutine>(
        name, [&, name](std::shared_ptr<session::GameSession>& current) {
          EXPECT_EQ(current, l.s);
          // Only RunCamp, the last timed-event routine, sets a 10 s sweep countdown. So the sweep
          // line reads 00:00:10 and the wait comes before RunDailyHelper.
          if (name == "RunCamp") l.s->timers.sweep_countdown = 10;
          calls.push_back({name, l.f.game.requests().size(),
                           session::HasLine(l.f.t.ui, "[关卡副本]副本扫荡时间：00:00:10"),
                           l.auto_play_timer.IsActive(), l.f.t.ui.refreshes.size()});
        }));
  }
  EXPECT_TRUE(MissingRoutines().empty());

  OnAutoPlayTimer(l.auto_play_timer);

  std::vector<std::string> order;
  for (const Call& c : calls) order.push_back(c.name);
  EXPECT_EQ(order, AllRoutineNames());
  // The keep-alive, then the player refresh, all before the first routine.
  EXPECT_EQ(l.f.game.RequestKeys(),
            (std::vector<std::string>{"Player.", "Player.Info", "Role.Get_module_fighter_num"}));
  EXPECT_EQ(calls.front().requests, 3u);
  // The answer's handler lowers the flag, the loop does not.
  EXPECT_EQ(l.s->run_state.refresh_player_info, 0);
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    // Whatever earlier calls logged, RunDailyHelper's call must already find the sweep line.
    const bool after_sweep = c.name == "RunDailyHelper" || c.sweep_logged;
    EXPECT_EQ(c.sweep_logged, after_sweep);
    EXPECT_FALSE(c.timer_active);
    // Every routine saw the same refresh count, so no panel is refreshed between routines.
    EXPECT_EQ(c.refreshes, calls.front().refreshes);
  }
  EXPECT_FALSE(calls[8].sweep_logged);  // RunCamp, the last timed event
  EXPECT_TRUE(calls[9].sweep_logged);   // RunDailyHelper
  // The sweep wait let the tick bring the countdown to 0.
  EXPECT_EQ(l.s->timers.sweep_countdown, 0);
  // The panels come after the last routine.
  const std::vector<Panel> tail(l.f.t.ui.refreshes.begin() + calls.back().refreshes,
                                l.f.t.ui.refreshes.end());
  EXPECT_EQ(tail, (std::vector<Panel>{Panel::Player, Panel::CountdownLabels}));
  // The pass ends with the next countdown at 120 s and the busy flag lowered.
  EXPECT_EQ(l.s->timers.pass_countdown, 120);
  EXPECT_EQ(l.s->run_state.pass_busy, 0);
}

TEST(AutoPlayPass, WithoutTheRefreshFlagOnlyTheKeepAliveIsSent) {
  LoopFixture l;
  ASSERT_TRUE(l.s);
  l.s->state = 3;
  OnAutoPlayTimer(l.auto_play_timer);
  EXPECT_EQ(l.f.game.RequestKeys(), std::vector<std::string>{"Player."});
}

// On the test's clock, the first keep-alive gets no answer and its pass returns about 5 s in. The
// second firing comes then and sends none. After 5 s more of pumped events, the third firing,
// about 10 s after the first, sends another.
TEST(AutoPlayPass, PassesLessThanTenSecondsApartSendOneKeepAlive) {
  LoopFixture l;
  ASSERT_TRUE(l.s);
  l.s->state = 3;
  OnAutoPlayTimer(l.auto_play_timer);  // its keep-alive waits 5 s for no answer
  EXPECT_EQ(l.KeepAlives(), 1);
  // The pass just run set the countdown to 120; zeroing it makes the next firing run a pass again.
  l.s->timers.pass_countdown = 0;
  OnAutoPlayTimer(l.auto_play_timer);
  EXPECT_EQ(l.KeepAlives(), 1);
  EXPECT_EQ(l.s->run_state.pass_busy, 0);
  platform::WaitPumpingEvents(l.f.clock, 5000);
  l.s->timers.pass_countdown = 0;
  OnAutoPlayTimer(l.auto_play_timer);
  EXPECT_EQ(l.KeepAlives(), 2);
}

// One way the sweep wait ends: the countdown RunCamp sets, an action fired 20 s after RunCamp, the
// expected line, the span of the wait in ms and the countdown the pass leaves.
struct SweepCase {
  const char* name;
  int sweep;
  std::function<void(LoopFixture&)> at_20s;
  const char* line;  // the sweep line, or null for none
  int64_t min_ms;    // how long the wait lasted, from the last timed event to the next routine
  int64_t max_ms;
  int next_countdown;
};

TEST(AutoPlayPass, SweepWaitEndsOnItsCountdownADueEventStopOrALostLink) {
  // A 42 s sweep waits from 42 s to about 47 s. A one-hour sweep ends at the 20 s action: within
  // 0.1 s for a stop, 0.5 s for a lost link and about 5 s for a due event, which also leaves the
  // next pass 3 s away.
  const SweepCase cases[] = {
      {"no sweep: no line, no wait", 0, nullptr, nullptr, 0, 100, 120},
      {"the countdown runs out", 42, nullptr, "[关卡副本]副本扫荡时间：00:00:42", 42000, 47100,
       120},
      {"a timed event becomes due", 3600, [](LoopFixture& l) { l.SetEventDue(true); },
       "[关卡副本]副本扫荡时间：01:00:00", 20000, 25100, 3},
      {"停止挂机", 3600, [](LoopFixture& l) { l.s->state = 2; }, "[关卡副本]副本扫荡时间：01:00:00",
       20000, 20100, 120},
      {"the link is lost", 3600, [](LoopFixture& l) { l.f.game.CloseClients(); },
       "[关卡副本]副本扫荡时间：01:00:00", 20000, 20500, 120},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopFixture l;
    ASSERT_TRUE(l.s);
    l.s->state = 3;
    l.SetEventDue(false);
    int64_t camp_at = -1;
    int64_t helper_at = -1;
    int helper_state = -1;
    ScopedPassRoutine camp("RunCamp", [&](std::shared_ptr<session::GameSession>&) {
      camp_at = l.f.Now();
      l.s->timers.sweep_countdown = c.sweep;
      // The action runs on the test's clock, which moves only while the sweep wait pumps events.
      if (c.at_20s) l.At(20000, [&] { c.at_20s(l); });
    });
    ScopedPassRoutine helper("RunDailyHelper", [&](std::shared_ptr<session::GameSession>& s) {
      helper_at = l.f.Now();
      helper_state = s->state;
    });

    OnAutoPlayTimer(l.auto_play_timer);

    ASSERT_GE(camp_at, 0);
    ASSERT_GE(helper_at, 0);
    EXPECT_GE(helper_at - camp_at, c.min_ms);
    EXPECT_LE(helper_at - camp_at, c.max_ms);
    EXPECT_EQ(session::HasLine(l.f.t.ui, c.line ? c.line : "[关卡副本]副本扫荡时间：00:00:00"),
              c.line != nullptr);
    // RunDailyHelper sees the state the 20 s action left, such as 2 after a stop.
    EXPECT_EQ(helper_state, c.at_20s ? l.s->state : 3);
    // The pass ran to its end all the same.
    EXPECT_EQ(l.s->run_state.pass_busy, 0);
    EXPECT_EQ(l.s->timers.pass_countdown, c.next_countdown);
  }
}

TEST(AutoPlayPass, StepsAfterANewLoginWorkOnTheNewSession) {
  LoopFixture l;
  ASSERT_TRUE(l.s);
  l.s->state = 3;
  std::shared_ptr<session::GameSession> fresh;
  std::vector<session::GameSession*> seen;
  ScopedPassRoutine swordfight("RunSwordfight", [&](std::shared_ptr<session::GameSession>& s) {
    seen.push_back(s.get());
    // A new game login in the middle of the pass: the copy carries the busy flag.
    fresh = session::CopySession(*s);
    fresh->state = 3;
    // From here the current session is fresh; the routines after this one receive it through the
    // reference the loop passes to them.
    session::ReplaceCurrentSession(fresh);
  });
  ScopedPassRoutine camp(
      "RunCamp", [&](std::shared_ptr<session::GameSession>& s) { seen.push_back(s.get()); });
  ScopedPassRoutine panning(
      "RunPanning", [&](std::shared_ptr<session::GameSession>& s) { seen.push_back(s.get()); });
  const std::shared_ptr<session::GameSession> old = l.s;

  OnAutoPlayTimer(l.auto_play_timer);

  ASSERT_TRUE(fresh);
  // RunSwordfight saw the old session; RunCamp and RunPanning, which run after it, saw the fresh
  // one.
  EXPECT_EQ(seen, (std::vector<session::GameSession*>{old.get(), fresh.get(), fresh.get()}));
  EXPECT_EQ(fresh->run_state.pass_busy, 0);
  EXPECT_EQ(fresh->timers.pass_countdown, 120);
  EXPECT_EQ(l.f.t.ui.LabelText(kPassCountdownLabel), "00:02:00");
  // The replaced session was lost for whoever still held it.
  EXPECT_EQ(old->state, 4);
}

}  // namespace
}  // namespace autoplay
