#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace events {

// The championship (与谁争锋) of a pass: while its window is open, join and, until the
// event ends, challenge the opponent of the quick channel with the fewest points below
// 1,000 and fight; then leave. It stays in town.
void RunChampionship(std::shared_ptr<session::GameSession>& current);

struct ChampionshipOpponent {
  int64_t pid = 0;  // 0: none chosen
  std::string nick;
};

// From a channel list's anonymous_list: the first entry with the fewest points below
// 1,000 whose pid is not the one refused last. Pids are compared as whole 64-bit
// numbers: two above 2^53 that agree as reals are still two players.
ChampionshipOpponent ChooseChampionshipOpponent(const protocol::JsonValue& channel_list,
                                                int64_t last_refused);

}  // namespace events
