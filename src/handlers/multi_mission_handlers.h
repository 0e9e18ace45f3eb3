/*
 * Declares the multi-player missions' switch and one handler per action. The handlers keep the
 * session's multi-mission block up to date: the answers to the player's own requests set the
 * answered flag or fill the room fields, and the Notify handlers patch the stored rooms and
 * partners arrays by room_id or pid. Kick and Leave_room clear the room when the named pid is the
 * player's own.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The multi-player missions' switch: the room hall and the room the player is in.
void HandleMultiMissionResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer);

void OnMultiMissionClearBlockage(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionCreateRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionEnterRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionGetRoomInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionGetRoomList(session::GameSession& session, const protocol::JsonValue& answer);
// These two act only when the answer's pid, or for leaving also its leader_pid, is the player's
// own id.
void OnMultiMissionKick(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionLeaveRoom(session::GameSession& session, const protocol::JsonValue& answer);
// The Notify handlers match entries by the notice's room_id or pid, and they ignore notices for
// entries not in the lists.
void OnMultiMissionNotifyAddRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionNotifyDelRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionNotifyHang(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionNotifyJoinPartner(session::GameSession& session,
                                     const protocol::JsonValue& answer);
void OnMultiMissionNotifyPartnerNum(session::GameSession& session,
                                    const protocol::JsonValue& answer);
void OnMultiMissionNotifyReady(session::GameSession& session, const protocol::JsonValue& answer);
void OnMultiMissionOpenBox(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
