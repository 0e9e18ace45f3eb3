/*
 * Declares the goblin hunt's switch, four request senders and four answer handlers. The handlers
 * call the senders themselves: the info answer leads to a goblin choice, and an accepted
 * invitation leads to agree, ready and battle.
 */
#pragma once

#include <cstdint>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Chop_goblin module's switch.
void HandleChopGoblinResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer);

// The requests of the goblin hunt; each 1 when sent and waited, 0 when refused.
int RequestChopGoblinChoiceGoblin(session::GameSession& session, int64_t goblin_id);
// Sent with an empty object as its parameters.
int RequestChopGoblinGetChopGoblinInfo(session::GameSession& session);
int RequestChopGoblinAgreeInvite(session::GameSession& session, int64_t invite_pid);
int RequestChopGoblinReadyStartBattle(session::GameSession& session);

// Records only whether the invitation's status was true.
void OnChopGoblinChopGoblinInvite(session::GameSession& session, const protocol::JsonValue& answer);
void OnChopGoblinGetChopGoblinInfo(session::GameSession& session,
                                   const protocol::JsonValue& answer);
// Logs the agreeing player's nick and sets responses.result to 1.
void OnChopGoblinNotifyAgreeInvite(session::GameSession& session,
                                   const protocol::JsonValue& answer);
void OnChopGoblinNotifyInvite(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
