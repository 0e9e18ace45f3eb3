/*
 * Declares the Championship module's table-driven switch and the nineteen handlers its table maps
 * action names to. All of them share the session-and-answer signature so that they fit one table.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Championship module's switch.
void HandleChampionshipResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer);

// Handlers that ignore their answer still take it, so every table entry has the same signature.
void OnChampionshipCloseQuickChannel(session::GameSession& session,
                                     const protocol::JsonValue& answer);
// Both fight handlers store the answer's status in the championship block and log its text.
void OnChampionshipFightBoss(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipFightPlayer(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipGetKillBoss(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipGetRankList(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipJoin(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipLeave(session::GameSession& session, const protocol::JsonValue& answer);
// Logs the pairing only when the answer's vs text contains the player's id.
void OnChampionshipNotifyBattleVs(session::GameSession& session, const protocol::JsonValue& answer);
// Replaces the kept channel list, as Quick_channel does.
void OnChampionshipNotifyChangeAnonymous(session::GameSession& session,
                                         const protocol::JsonValue& answer);
void OnChampionshipNotifyChangeRank(session::GameSession& session,
                                    const protocol::JsonValue& answer);
void OnChampionshipNotifyChangeTop(session::GameSession& session,
                                   const protocol::JsonValue& answer);
void OnChampionshipNotifyCrtHealth(session::GameSession& session,
                                   const protocol::JsonValue& answer);
// End and top-three notices both mark the event done for the day.
void OnChampionshipNotifyEnd(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipNotifyFight(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipNotifyGroupPoints(session::GameSession& session,
                                     const protocol::JsonValue& answer);
void OnChampionshipNotifyJoin(session::GameSession& session, const protocol::JsonValue& answer);
// Stores the points total and logs it.
void OnChampionshipNotifyPoints(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipNotifyTopThree(session::GameSession& session, const protocol::JsonValue& answer);
void OnChampionshipQuickChannel(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
