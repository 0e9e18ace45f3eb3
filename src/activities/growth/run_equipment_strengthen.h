#pragma once

#include <memory>

#include "session/game_session.h"

namespace growth {

// Strengthens the ticked pieces of 强化装备列表 one level a step on free queues, never
// to the player's own level: piece after piece in list order, or always the lowest
// piece first in average mode (强化平均模式).
void RunEquipmentStrengthen(std::shared_ptr<session::GameSession>& current);

}  // namespace growth
