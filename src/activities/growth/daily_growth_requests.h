#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace growth {

// The requests of the painting master, the smelting furnace, the sword divination and
// the dawn cave, on the game link; 1 when sent, 0 when refused.
int RequestCyclePaintMasterInfo(session::GameSession& session);
int RequestCyclePaintMasterPaint(session::GameSession& session, int32_t senior);
int RequestGhostPsychicPrice(session::GameSession& session);
int RequestGhostGeneralCallPsychic(session::GameSession& session, int32_t item_pos);
int RequestSwordDivinationInfo(session::GameSession& session);
int RequestSwordDivinationDivination(session::GameSession& session);
int RequestAwakeAllAwake(session::GameSession& session);
int RequestAwakeForgeInfo(session::GameSession& session);
int RequestAwakeFinish(session::GameSession& session);
int RequestAwakeForge(session::GameSession& session, int32_t use_ingot);

}  // namespace growth
