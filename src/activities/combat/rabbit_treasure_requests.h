#pragma once

#include "session/game_session.h"

namespace combat {

// Asks for the treasure realm's stages and the day's tries; 1 when sent, 0 when refused.
int RequestRabbitTreasureInfo(session::GameSession& session);

}  // namespace combat
