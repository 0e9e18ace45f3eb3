/*
 * Routes the two Checkin answers: Get_info is kept in the first shared slot under its
 * Module.Action name, and Checkin is accepted without changing the session.
 */
#include "handlers/checkin_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleCheckinResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer) {
  if (action == "Get_info") return OnCheckinGetInfo(session, answer);
  if (action == "Checkin") return OnCheckinCheckin(session, answer);
}

void OnCheckinGetInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Checkin.Get_info", answer);
}

// The check-in reply itself is not read.
void OnCheckinCheckin(session::GameSession&, const protocol::JsonValue&) {}

}  // namespace handlers
