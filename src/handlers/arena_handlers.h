/*
 * Declares the Arena module's answer switch and one handler per action, each taking the session
 * and the parsed answer.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Arena module's switch.
void HandleArenaResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer);

// Sets the arena times and countdown from the answer and keeps the answer in the first shared
// slot.
void OnArenaEnter(session::GameSession& session, const protocol::JsonValue& answer);
void OnArenaNotifyArenaPlayerInfos(session::GameSession& session,
                                   const protocol::JsonValue& answer);
void OnArenaShowBattleAward(session::GameSession& session, const protocol::JsonValue& answer);
void OnArenaStartArenaBattle(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
