#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Battle module's switch: the answers that the battle runner and the event
// routines read from the battle record. `link` is 0 for the game link, 1 for the
// cross-server link.
void HandleBattleResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer, int link);

void OnBattleEnd(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleEscape(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleFightnum(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleGetRecord(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleNextRound(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleStartBattle(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleStartReady(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleStartReadyTimeout(session::GameSession& session, const protocol::JsonValue& answer);
void OnBattleStateChange(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
