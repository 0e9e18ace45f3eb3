#include "engine/battle_queue.h"

#include <utility>
#include <vector>

#include "app/log_writer.h"

namespace engine {

void RunOutsideBattle(session::GameSession& session, SessionWork work) {
  if (!work) return;
  if (session.run_state.in_battle != 1) return work(session);
  if (session.after_battle.size() < kMaxAfterBattle) {
    session.after_battle.push_back(std::move(work));
    return;
  }
  // One line for a flood, not one per arrival.
  if (session.after_battle_dropped++ == 0) {
    app::LogLine(session, "[战斗]", "战斗中待办事项过多,其余的已放弃");
  }
}

void RunWorkAfterBattle(session::GameSession& session) {
  // Taken whole: work that fights may queue more while it runs.
  std::vector<SessionWork> queued = std::move(session.after_battle);
  session.after_battle.clear();
  session.after_battle_dropped = 0;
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
