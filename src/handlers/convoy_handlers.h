/*
 * Declares the Convoy module's switch, the ship-name helper used in its logs, and the eight action
 * handlers, each taking the session to update and the answer.
 */
#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Convoy module's switch.
void HandleConvoyResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer);

// The name of a ship kind; "--" for an unknown kind.
std::string ConvoyShipName(int32_t ship_id);

void OnConvoyChooseShip(session::GameSession& session, const protocol::JsonValue& answer);
// Derives the remaining convoys and robberies from the used counts and keeps the list in the first
// shared slot.
void OnConvoyGetAllShip(session::GameSession& session, const protocol::JsonValue& answer);
void OnConvoyNotifyArrive(session::GameSession& session, const protocol::JsonValue& answer);
void OnConvoyNotifyBattleVs(session::GameSession& session, const protocol::JsonValue& answer);
void OnConvoyNotifyRobBattleResult(session::GameSession& session,
                                   const protocol::JsonValue& answer);
// Acts only on robbery notices carrying this player's id.
void OnConvoyNotifyRobing(session::GameSession& session, const protocol::JsonValue& answer);
void OnConvoyNotifyShipStart(session::GameSession& session, const protocol::JsonValue& answer);
void OnConvoyRobShip(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
