/*
 * Declares the treasure realm switch and the handlers for its info, raid start and raid award
 * answers.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The treasure realm's switch and handlers.
void HandleRabbitTreasureResponse(session::GameSession& session, const std::string& action,
                                  const protocol::JsonValue& answer);

void OnRabbitTreasureInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnRabbitTreasureRaidGetAwards(session::GameSession& session,
                                   const protocol::JsonValue& answer);
void OnRabbitTreasureStartRaid(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
