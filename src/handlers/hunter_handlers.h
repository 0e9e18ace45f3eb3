/*
 * Declares the twin-dragon switch, one handler per action and three request senders. The handlers
 * update session.events.twin_dragons from a parsed answer, and the senders send one request each
 * and return what SendRequestAndWait returns.
 */
#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The twin-dragon event's switch; `link` is the link the message came on, and every
// handler acts the same for both.
void HandleHunterResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer, int link);

// OnHunterAnswered serves the seven actions whose answer only needs marking as arrived. Each other
// handler is bound to one action name in the switch's table.
void OnHunterAnswered(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterGetRoomInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterGetRoomList(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterKick(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterLeaveRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNextInvite(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNextProcess(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNotifyAddRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNotifyDelRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNotifyHang(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNotifyInvite(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNotifyJoinPartner(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNotifyPointsChanges(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterNotifyReady(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterOpponentInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterStartMatch(session::GameSession& session, const protocol::JsonValue& answer);
void OnHunterStopMatch(session::GameSession& session, const protocol::JsonValue& answer);
// Sets responses.result but not responses.answered, unlike OnHunterAnswered and the Next handlers.
void OnHunterTCPToLeader(session::GameSession& session, const protocol::JsonValue& answer);

// The senders; 1 when the request went out and its wait ended, 0 when refused.
int RequestHunterNextProcess(session::GameSession& session);
// Sent by the leader from OnHunterNextProcess, while RequestHunterNextProcess is sent by a member
// from OnHunterNextInvite.
int RequestHunterStartMatch(session::GameSession& session);
// pid is the inviter read from an invitation notification, and OnHunterNotifyInvite always passes
// 1 as accept.
int RequestHunterTeamCreateProcess(session::GameSession& session, int64_t pid, int32_t accept);

}  // namespace handlers
