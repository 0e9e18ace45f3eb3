#include "engine/battle_queue.h"

#include <utility>
#include <vector>

namespace engine {

void RunOutsideBattle(session::GameSession& session, SessionWork work) {
  if (!work) return;
  if (session.run_state.in_battle == 1) {
    session.after_battle.push_back(std::move(work));
    return;
  }
  work(session);
}

void RunWorkAfterBattle(session::GameSession& session) {
  // Taken whole: work that fights may queue more while it runs.
  std::vector<SessionWork> queued = std::move(session.after_battle);
  session.after_battle.clear();
  for (SessionWork& work : queued) {
    if (session.state != 2 && session.state != 3) return;
    work(session);
  }
}

EventRoutines& InstalledEventRoutines() {
  static EventRoutines routines;
  return routines;
}

}  // namespace engine
