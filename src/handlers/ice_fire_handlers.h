/*
 * Declares the cross-server battlefield's interface: the switch that takes each answer by its
 * action name, one OnIceFire handler per action, a lookup of mine positions on the map, and two
 * senders for moving and for collecting at a mine. Every handler takes the session it updates and
 * the answer's JSON.
 */
#pragma once

#include <string>
#include <utility>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The cross-server battlefield's switch; its messages come on the cross-server link.
void HandleIceFireResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer);

// Where mine `index` stands on the battlefield map; (0, 0) for an unknown mine.
std::pair<int, int> IceFireMinePosition(int index);

// The handlers are listed in action-name order, matching the switch's action names. The Notify
// ones are named for notices rather than for requests.
void OnIceFireClearRevivalCd(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireCollectMining(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireEnterRoom(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireFightBoss(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireFightPlayer(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireInfo(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireJoin(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireMove(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyBattleVs(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyCollected(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyFight(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyMatchOk(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyMiningOutput(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyMoves(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyResult(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyRevival(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyRoomStage(session::GameSession& session, const protocol::JsonValue& answer);
void OnIceFireNotifyTeamMining(session::GameSession& session, const protocol::JsonValue& answer);

// The senders, on the cross-server link; 1 when sent and the wait ended, 0 when refused.
int RequestIceFireMove(session::GameSession& session, int crt_x, int crt_y, int to_x, int to_y);
// Like RequestIceFireMove, this takes the player's current cell first. It then takes the index of
// the mine to collect, the same index IceFireMinePosition turns into a map cell. The results are 1
// and 0, as for the move.
int RequestIceFireCollectMining(session::GameSession& session, int crt_x, int crt_y, int index);

}  // namespace handlers
