/*
 * Routes sword-soul answers. Draw and Move both go into the first shared slot, each under its own
 * key, so a waiting caller gets its own answer back. The info answer is kept in a dedicated
 * member, and its free draw count goes into the session counters.
 */
#include "handlers/sword_soul_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleSwordSoulResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Draw", OnSwordSoulDraw},
      {"Get_info", OnSwordSoulGetInfo},
      {"Move", OnSwordSoulMove},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnSwordSoulDraw(session::GameSession& session, const protocol::JsonValue& answer) {
  // Shares the first slot with Move, and the key decides which wait receives this answer.
  KeepSharedAnswer(session, SharedSlot::kFirst, "Sword_soul.Draw", answer);
}

void OnSwordSoulGetInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.sword_soul_info, answer);
  session.counters.free_sword_draws = ReadInt(answer, "free_num");
}

void OnSwordSoulMove(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Sword_soul.Move", answer);
}

}  // namespace handlers
