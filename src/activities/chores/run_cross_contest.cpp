/*
 * Plays the 天下无双 cross-server duels. RunCrossContest checks the gate, claims the event window
 * through TakeEventWindow, waits for the set time when that setting is on, and brings up the
 * cross-server link if needed. It then calls PlayDuel up to kDuels times. PlayDuel opens the
 * contest, starts matching, and polls until the match answer carries a nick or the window word
 * turns nonzero. It then starts the battle, waits for it to begin, fights it and closes the
 * contest. A duel without an opponent closes the contest and ends the loop; a session that can no
 * longer go on ends everything at once.
 */
#include "activities/chores/run_cross_contest.h"

#include "activities/chores/cross_event_requests.h"
#include "activities/chores/time_reached.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "road/cross_link.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr const char* kTag = "[天下无双]";
constexpr int kKind = 17;
constexpr int kDuels = 10;
// 305 waits of 1000 ms give the opponent about 305 s.
constexpr int kOpponentWaits = 305;
constexpr int kOpponentWaitMs = 1000;
// The battle start is awaited up to 300 × 500 ms, that is 150 s.
constexpr int kStartWaits = 300;
constexpr int kStartWaitMs = 500;

// cross_state 0 and 4 count as down; any other value counts as up.
bool CrossUp(const session::GameSession& s) { return s.cross_state != 0 && s.cross_state != 4; }

enum class Duel { kAgain, kNoOpponent, kEnd };

Duel PlayDuel(session::GameSession& s) {
  // A reference rather than a copy, so the wait loop's condition sees changes made by
  // notifications during WaitStep.
  const int32_t& window = s.events.cross_contest.window;
  RequestCrossContestOpen(s);
  if (!events::CanGoOn(s)) return Duel::kEnd;
  app::LogLine(s, kTag, "开始匹配");
  // Cleared so that a nick from an earlier match is not taken for this one.
  protocol::JsonParse(s.responses.cross_contest_match, "{}");
  RequestCrossContestStartMatch(s);
  if (!events::CanGoOn(s)) return Duel::kEnd;
  // The event's start and end notifications change the window word during the wait.
  for (int i = 0; i < kOpponentWaits && window == 0 &&
                  !protocol::JsonHasMember(s.responses.cross_contest_match, "nick");
       ++i) {
    if (!events::WaitStep(s, kOpponentWaitMs)) return Duel::kEnd;
  }
  // With no nick after the loop, either the window word changed or all the waits ran out.
  if (!protocol::JsonHasMember(s.responses.cross_contest_match, "nick")) return Duel::kNoOpponent;
  events::ClearBattleStart(s);
  RequestCrossContestStartBattle(s);
  if (!events::CanGoOn(s)) return Duel::kEnd;
  const bool started = events::WaitForBattleStart(s, kStartWaits, kStartWaitMs);
  if (!events::CanGoOn(s)) return Duel::kEnd;
  // A battle that never started is handled like a missing opponent: the caller closes the contest
  // and stops.
  if (!started) return Duel::kNoOpponent;
  engine::RunBattle(s, 0, 0, true, false, true);
  if (!events::CanGoOn(s)) return Duel::kEnd;
  RequestCrossContestClose(s);
  return events::CanGoOn(s) ? Duel::kAgain : Duel::kEnd;
}

}  // namespace

void RunCrossContest(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  int32_t& window = s.events.cross_contest.window;
  if (engine::IsTimedEventDue(s) != 0) return;
  // A nonzero window word skips the pass before the window is claimed.
  if (s.state != 3 || !session::SettingBool(s.settings, "自动天下无双") || window != 0) return;
  if (!events::TakeEventWindow(s, window, kKind)) return;
  // Before the set time the word stays 0, so the next pass asks again.
  if (session::SettingBool(s.settings, "天下无双定时") &&
      !IsTimeReached(session::SettingText(s.settings, "天下无双时间"))) {
    return;
  }
  if (!CrossUp(s)) {
    // Takes the shared pointer rather than the session, then the link state is checked again.
    session::EnsureCrossServerLink(held, kKind);
    if (!events::CanGoOn(s)) return;
    if (!CrossUp(s)) {
      app::LogLine(s, kTag, "跨服登录失败");
      return;
    }
  }
  app::LogLine(s, kTag, "打开");
  for (int i = 0; i < kDuels; ++i) {
    const Duel duel = PlayDuel(s);
    if (duel == Duel::kEnd) return;
    if (duel == Duel::kNoOpponent) {
      // PlayDuel returned before its own close, so the contest is closed here.
      RequestCrossContestClose(s);
      if (!events::CanGoOn(s)) return;
      break;
    }
  }
  // Logged both after all duels and after an early break.
  app::LogLine(s, kTag, "关闭");
}

}  // namespace chores
