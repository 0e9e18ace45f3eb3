#pragma once

#include "session/game_session.h"

namespace chores {

// The boards of the kendo ladder and the world situation; on the game link, 5 s each,
// 1 when sent. Kendo's answer sets the reached stage, the world situation's is kept whole.
int RequestKendoInfo(session::GameSession& session);
int RequestWorldSituationInfo(session::GameSession& session);

}  // namespace chores
