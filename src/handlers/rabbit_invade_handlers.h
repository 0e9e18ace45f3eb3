/*
 * Declares the Rabbit_invade switch and its handlers, each of which fills or updates part of
 * session.events.rabbit_invasion or logs a line.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The guild's rabbit invasion event: its switch and handlers.
void HandleRabbitInvadeResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer);

void OnRabbitInvadeAwards(session::GameSession& session, const protocol::JsonValue& answer);
void OnRabbitInvadeGroupCouldJoin(session::GameSession& session, const protocol::JsonValue& answer);
void OnRabbitInvadeInfo(session::GameSession& session, const protocol::JsonValue& answer);
// Needs the rabbits list stored by an earlier Info answer.
void OnRabbitInvadeNotifyEnemyInjured(session::GameSession& session,
                                      const protocol::JsonValue& answer);
void OnRabbitInvadeNotifyRank(session::GameSession& session, const protocol::JsonValue& answer);
void OnRabbitInvadeStartBattle(session::GameSession& session, const protocol::JsonValue& answer);
void OnRabbitInvadeTakeAwards(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
