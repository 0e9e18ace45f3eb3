#pragma once

#include <cstdint>
#include <memory>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace events {

// The rabbit invasion (兔帮踢馆) of a pass, for a guild member while its window is
// open: a guild that has won already only takes its fame; otherwise into the guild's
// map to fight the rabbits, injured ones first, and the award once they are all gone.
// It ends in the player's town.
void RunRabbitInvade(std::shared_ptr<session::GameSession>& current);

// The rabbit to challenge: the index of the first injured one, else of the last one;
// -1 for an empty list.
int32_t ChooseRabbit(const protocol::JsonValue& rabbits);

}  // namespace events
