/*
 * Handles the Quest.Update_quest answer and sends that request.
 */
#include "handlers/quest_handlers.h"

#include "link/send_and_wait.h"

namespace handlers {

void HandleQuestResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  if (action == "Update_quest") return OnQuestUpdateQuest(session, answer);
}

void OnQuestUpdateQuest(session::GameSession& session, const protocol::JsonValue&) {
  // Sets responses.result rather than the answered flag that the other handlers here use.
  session.responses.result = 1;
}

int RequestUpdateQuest(session::GameSession& session) {
  return protocol::SendRequestAndWait(session, "Quest", "Update_quest", "{}",
                                      protocol::WaitOptions::For("Notify.Quest_change").Timeout(3));
}

}  // namespace handlers
