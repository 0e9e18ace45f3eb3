/*
 * Runs an auto-play pass when 挂机时钟 fires. A pass sends the keep-alive, refreshes the player when
 * asked, runs the reset follow-ups and the timed-event routines, waits out the sweep, runs the
 * later routines and sets the next countdown. Each step fetches the session again through
 * Current(), because a routine or a wait may let a new login replace it. pass_busy stays 1 for the
 * whole pass, and PassDue refuses while it is set.
 */
#include "autoplay/auto_play_loop.h"

#include <memory>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "autoplay/pass_routines.h"
#include "engine/event_schedule.h"
#include "engine/reset_follow_ups.h"
#include "engine/second_tick.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "handlers/player_handlers.h"
#include "link/keep_alive.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "platform/services.h"

namespace autoplay {

namespace {

constexpr int kSweepRoundMs = 5000;

std::shared_ptr<session::GameSession> Current() {
  // Null when no program is installed or the program holds no session.
  return app::HasProgram() ? app::Program().session : nullptr;
}

bool PassDue(const session::GameSession& s) {
  // A 一键铜币拔剑 run draws the same souls: the pass waits for its end.
  return s.state == 3 && s.timers.pass_countdown == 0 && s.run_state.pass_busy == 0 &&
         s.run_state.sword_draw_busy == 0;
}

void RunRoutines(std::span<PassRoutine> routines) {
  for (const PassRoutine& routine : routines) {
    if (routine.run && app::HasProgram()) routine.run(app::Program().session);
  }
}

bool LoopOnAndLinked(const session::GameSession& s) {
  return s.state == 3 && !protocol::IsLinkLost(s, 0);
}

}  // namespace

int SendLoopKeepAlive(session::GameSession& session) {
  // Every SendKeepAlive result other than 1 is folded into 0.
  return protocol::SendKeepAlive(session) == 1 ? 1 : 0;
}

void RunSweepWait() {
  if (auto s = Current(); !s || s->timers.sweep_countdown <= 0) {
    return;
  } else {
    app::LogLine(*s, "[关卡副本]",
                 "副本扫荡时间：" +
                     engine::ConvertClockText(static_cast<long long>(s->timers.sweep_countdown)));
  }
  for (;;) {
    {
      // The pointer is dropped at the end of this block, so the wait that follows holds no
      // session.
      const auto s = Current();
      // Checked before each 5 s round. The loop can only end through the countdown dropping below
      // 1, a timed event becoming due, or the loop stopping or losing its link.
      if (!s || s->timers.sweep_countdown < 1 || engine::IsTimedEventDue(*s) != 0 ||
          !LoopOnAndLinked(*s)) {
        return;
      }
    }
    // "停止挂机" and a lost link end the wait at once, not at the round's end.
    platform::WaitPumpingUntil(platform::CurrentClock(), kSweepRoundMs, [] {
      const auto s = Current();
      return !s || !LoopOnAndLinked(*s);
    });
  }
}

void RunPass() {
  if (auto s = Current()) {
    protocol::ResyncServerClock(*s);
    s->run_state.pass_busy = 1;
  }
  if (auto s = Current()) SendLoopKeepAlive(*s);
  if (auto s = Current(); s && s->run_state.refresh_player_info != 0) {
    handlers::RequestPlayerInfo(*s);
    // Fetched again after RequestPlayerInfo instead of reusing s, in case that request let the
    // session be replaced.
    if (auto after = Current()) handlers::RequestRoleGetModuleFighterNum(*after, 0);
  }
  if (auto s = Current()) engine::RunResetFollowUps(*s);
  RunRoutines(TimedEventRoutines());
  RunSweepWait();
  RunRoutines(LaterRoutines());
  platform::Ui().RefreshPanel(platform::Panel::Player);
  platform::Ui().RefreshPanel(platform::Panel::CountdownLabels);
  if (auto s = Current()) {
    s->run_state.pass_busy = 0;
    // For example, a timed event still due gives 3 s until the next pass; otherwise the countdown
    // is 120 s.
    s->timers.pass_countdown =
        engine::IsTimedEventDue(*s) != 0 ? kNextPassWhenDueSeconds : kNextPassSeconds;
  }
}

void OnAutoPlayTimer(platform::ProgramTimer& timer) {
  // A period of 0 stops the timer while this firing runs, so it cannot fire again in the middle of
  // a pass. The timer is re-armed at 3000 ms at the end.
  timer.SetPeriod(0);
  if (auto s = Current(); s && PassDue(*s)) {
    // Releases this frame's pointer before the pass, so a session replaced during the pass is not
    // kept alive here.
    s.reset();
    RunPass();
  }
  if (auto s = Current()) {
    platform::Ui().SetLabelText(
        kPassCountdownLabel,
        engine::ConvertClockText(static_cast<long long>(s->timers.pass_countdown)));
  }
  timer.SetPeriod(kAutoPlayPeriodMs);
}

}  // namespace autoplay
