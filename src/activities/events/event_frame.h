#pragma once

#include <cstdint>
#include <functional>

#include "session/game_session.h"

namespace events {

// After every wait an event routine goes on only while its session is still the
// program's current one and its game link is up; otherwise it ends without a word.
// The user's "停止挂机" does not end it.
bool CanGoOn(const session::GameSession& session);

// Waits `ms` while events are processed, ending early once the session can no longer
// go on; then whether it can.
bool WaitStep(session::GameSession& session, int ms);

// Sets an event's window word from the day's schedule (FindEventWindow of its kind),
// as each timed event does before it acts; true when a window is open now.
bool TakeEventWindow(session::GameSession& session, int32_t& window, int kind);

// With every window counted open (活动计划外) a loop that waits for the event's end
// still ends this long after it began.
constexpr int64_t kUnscheduledEventLimitMs = 3600 * 1000;

// Keeps a loop that only a server notification would end within the event's window:
// open while the schedule still has a window of the kind open, or, with every window
// counted open, for kUnscheduledEventLimitMs from the watch's start. Once closed, a
// window word still at 0 takes the schedule's answer (-1 past the fixed bound); an open
// window leaves the word alone.
class EventWindowWatch {
 public:
  explicit EventWindowWatch(int kind);
  bool Open(session::GameSession& session, int32_t& window) const;

 private:
  int kind_;
  int64_t start_ms_;
};

// Whether the battle-start record holds the fight's players: the fight has begun.
bool BattleStarted(const session::GameSession& session);
// Empties the battle-start record, so that only a new start counts.
void ClearBattleStart(session::GameSession& session);

// Waits up to `steps` steps of `step_ms` for the battle to begin, while `go_on` holds
// (when given) and the session can go on; whether it has begun.
bool WaitForBattleStart(session::GameSession& session, int steps, int step_ms,
                        const std::function<bool()>& go_on = {});

// How an event's fight waits for its battle to begin.
struct BattleStartWait {
  int steps = 0;
  int step_ms = 0;
  std::function<bool()> go_on;  // the event's own condition; none: always
  bool fight_unseen = false;    // run the battle runner even when no start was seen
};

// A fight that an event's own request starts: empties the battle-start record, sends
// the request (it awaits Battle.Start_battle), waits as told and fights the battle
// through the battle runner as already started. True when the runner ran; the outcome
// is in the session's battle record.
bool FightEventBattle(session::GameSession& session,
                      const std::function<int(session::GameSession&)>& send_start,
                      const BattleStartWait& wait);

}  // namespace events
