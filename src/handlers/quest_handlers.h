#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Quest module's switch.
void HandleQuestResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

void OnQuestUpdateQuest(session::GameSession& session, const protocol::JsonValue& answer);

// Hands the finished main quest in: sends Quest.Update_quest and waits up to 3 s
// for Notify.Quest_change. 1 when sent, 0 when refused or the send failed.
int RequestUpdateQuest(session::GameSession& session);

}  // namespace handlers
