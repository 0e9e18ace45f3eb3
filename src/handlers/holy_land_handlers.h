/*
 * Declares the holy-land switch, the enemy-name lookup and one handler per action. Each handler
 * takes the session to update and the parsed answer, and the switch's table in the .cpp binds each
 * handler to its action name.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The holy-land event's switch.
void HandleHolyLandResponse(session::GameSession& session, const std::string& action,
                            const protocol::JsonValue& answer);

// The name of an enemy by its index; "魔影" for any index without a name of its own.
std::string HolyLandEnemyName(int index);

// The handlers are public so the table can name them, and any of them can be called directly.
// Clear_cd, Leave and Notify_revival_cd_end take the answer but never read it.
void OnHolyLandClearCd(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandEnter(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandLeave(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandNotifyBattleResult(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandNotifyChangeRegular(session::GameSession& session,
                                   const protocol::JsonValue& answer);
void OnHolyLandNotifyCrazyEnemy(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandNotifyEnemyAction(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandNotifyEnemyDeath(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandNotifyResult(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandNotifyRevivalCdEnd(session::GameSession& session, const protocol::JsonValue& answer);
void OnHolyLandStartBattle(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
