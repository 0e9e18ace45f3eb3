/*
 * Handles each firing of the five-minute timer. It first checks the scheduled shutdown or exit
 * against the machine's local hour, then applies the hourly, three-hourly and day-change resets on
 * the game's server clock. The session pointer is held for the whole firing. RunDayChange rebuilds
 * the activity schedule, resets the per-day counters and flags, and empties five cached responses.
 */
#include "autoplay/hourly_resets.h"

#include <memory>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/event_schedule.h"
#include "link/keep_alive.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/shutdown.h"

namespace autoplay {

namespace {

bool SameDate(const platform::DateTime& a, const platform::DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Parses "{}" into the slot, leaving an empty object in the cached response.
void ClearSlot(protocol::JsonValue& slot) { protocol::JsonParse(slot, "{}"); }

}  // namespace

int CheckAutoShutdown(session::GameSession& s, int local_hour, bool& shutdown_began) {
  const app::ProgramGlobals& globals = app::Program().globals;
  // Shutdown takes precedence: when both settings are on at that hour, only the shutdown is tried
  // and the exit check is never reached.
  if (globals.auto_shutdown != 0 && local_hour == globals.shutdown_time) {
    shutdown_began = platform::RequestSystemShutdown(globals.shutdown_forced != 0);
    app::LogLine(s, "[系统]", shutdown_began ? "自动关机开始" : "自动关机失败");
    return 1;
  }
  if (globals.auto_exit != 0 && local_hour == globals.shutdown_time) platform::ExitProgram(0);
  return 0;
}

void RunDayChange(session::GameSession& s, const platform::DateTime& game_now) {
  s.timers.last_day = game_now;
  app::LogLine(s, "[系统]", "跨天初始化");
  engine::RebuildActivitySchedule(s);
  session::RunStateRecord& run = s.run_state;
  session::ActivityCounters& c = s.counters;
  run.daily_helper_done = 0;
  c.convoys_left = 1;
  c.robberies_left = 1;
  c.chop_goblin_times = 1;
  run.goblin_state = 0;
  s.player.active_num = 0;
  c.ghost_mission_times = 3;
  c.arena_times = 1;
  c.despair_power = 120;
  c.free_sword_draws = 6;
  c.rabbit_treasure_times = 2;
  c.divinations = 2;
  // A negative free_paintings is left as it stands; only a value of zero or more is reset to 1.
  if (c.free_paintings >= 0) c.free_paintings = 1;
  c.kendo_fights = 0;
  c.trial_fights = 0;
  c.paint_battles = 0;
  run.black_market_done = 0;
  run.hero_missions_done = 0;
  run.npc_talk_done = 0;
  session::ResponseStore& r = s.responses;
  // The world situation, trial info, reward list, training buddies and rabbit treasure answers are
  // emptied, so the next reads start afresh for the new day.
  for (protocol::JsonValue* slot : {&r.world_situation, &r.trial_info, &r.reward_list,
                                    &r.train_buddies, &r.rabbit_treasure_info}) {
    ClearSlot(*slot);
  }
}

void OnFiveMinuteTimer(platform::ProgramTimer& timer) {
  if (!app::HasProgram()) return;
  // Held for the firing: a day change may log and rebuild while a new login swaps sessions.
  const std::shared_ptr<session::GameSession> s = app::Program().session;
  if (!s) return;
  // The user sets the shutdown hour on the machine's own clock.
  const platform::DateTime local = platform::CurrentClock().LocalNow();
  // Only minutes 0 to 5 count. For example, a firing at 14:03 checks the shutdown hour, while one
  // at 14:08 skips it.
  if (local.minute <= kLastActiveMinute) {
    bool began = false;
    if (CheckAutoShutdown(*s, local.hour, began) != 0) {
      // A refused shutdown is tried again after 2 minutes instead of 5. The return also skips this
      // firing's game resets.
      timer.SetPeriod(began ? kFiveMinutePeriodMs : kShutdownRetryPeriodMs);
      return;
    }
  }
  // The game's hours and days are those of its UTC+8 calendar on the server clock.
  protocol::ResyncServerClock(*s);
  const platform::DateTime game = platform::UnixToDateTime(s->timers.server_clock);
  if (game.minute > kLastActiveMinute) return;
  // Hours 3, 6, … 21 clear the three flags. Hour 0 is left out because RunDayChange clears the
  // same three flags.
  if (game.hour != 0 && game.hour % 3 == 0) {
    s->run_state.daily_helper_done = 0;
    s->run_state.hero_missions_done = 0;
    s->run_state.black_market_done = 0;
  }
  // last_day is set to the game date, so a second firing in the same window (00:00, then 00:05)
  // sees the same date and does not repeat the day change.
  if (game.hour == 0 && !SameDate(s->timers.last_day, game)) RunDayChange(*s, game);
  // States 2 and 3 ask the next pass to refresh player info and run the mail again.
  if (s->state == 2 || s->state == 3) {
    s->run_state.refresh_player_info = 1;
    s->run_state.mail_done = 0;
  }
}

}  // namespace autoplay
