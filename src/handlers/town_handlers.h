/*
 * Declares the Town module's switch and its five handlers. Each handler takes the session and the
 * answer for one action: enter, talked NPCs, player list, move or NPC talk.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Town module's switch.
void HandleTownResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer);

void OnTownEnter(session::GameSession& session, const protocol::JsonValue& answer);
void OnTownGetNpcTalked(session::GameSession& session, const protocol::JsonValue& answer);
void OnTownGetPlayers(session::GameSession& session, const protocol::JsonValue& answer);
void OnTownMove(session::GameSession& session, const protocol::JsonValue& answer);
void OnTownNpcTalk(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
