/*
 * Handles Awake answers. Finish, forge and forge-info answers raise the answered flag that a
 * waiting routine reads. Forge info also stores the flower count and is kept in the first shared
 * slot, while All_awake changes nothing.
 */
#include "handlers/awake_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleAwakeResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  if (action == "All_awake") return OnAwakeAllAwake(session, answer);
  if (action == "Finish") return OnAwakeFinish(session, answer);
  if (action == "Forge") return OnAwakeForge(session, answer);
  if (action == "Forge_info") return OnAwakeForgeInfo(session, answer);
}

void OnAwakeAllAwake(session::GameSession&, const protocol::JsonValue&) {}

// The forging routine counts the silent ones.
void OnAwakeFinish(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnAwakeForge(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnAwakeForgeInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  // The flowers field becomes the awake counter, replacing any earlier value.
  session.counters.awake = ReadInt(answer, "flowers");
  KeepSharedAnswer(session, SharedSlot::kFirst, "Awake.Forge_info", answer);
}

}  // namespace handlers
