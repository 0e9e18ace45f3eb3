/*
 * Routes Arena answers by action name to their handlers, and ignores unknown actions. The entry
 * answer updates the arena count and countdown. The entry and battle-start answers are kept in the
 * first shared answer slot for the waiting routine to read.
 */
#include "handlers/arena_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleArenaResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  if (action == "Enter") return OnArenaEnter(session, answer);
  if (action == "Notify_arena_player_infos") return OnArenaNotifyArenaPlayerInfos(session, answer);
  if (action == "Show_battle_award") return OnArenaShowBattleAward(session, answer);
  if (action == "Start_arena_battle") return OnArenaStartArenaBattle(session, answer);
}

void OnArenaEnter(session::GameSession& session, const protocol::JsonValue& answer) {
  session.counters.arena_times = ReadInt(answer, "times");
  // The raw cd_time becomes a countdown through ClampedCountdown before the per-second tick counts
  // it down.
  session.timers.arena_countdown = ClampedCountdown(session, ReadReal(answer, "cd_time"));
  KeepSharedAnswer(session, SharedSlot::kFirst, "Arena.Enter", answer);
}

// These two actions are routed here but change nothing.
void OnArenaNotifyArenaPlayerInfos(session::GameSession&, const protocol::JsonValue&) {}

void OnArenaShowBattleAward(session::GameSession&, const protocol::JsonValue&) {}

void OnArenaStartArenaBattle(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Arena.Start_arena_battle", answer);
}

}  // namespace handlers
