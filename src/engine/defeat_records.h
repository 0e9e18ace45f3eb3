#pragma once

#include <cstdint>
#include <string_view>

#include "session/game_session.h"

namespace engine {

// 1 while the first recorded loss to this opponent (same kind; id a or id b
// equal where 0 or more) is not yet outgrown by more than 5 % of fight power;
// an outgrown entry is removed and 0 given, as for no entry at all.
int IsBlockedByDefeatRecord(session::GameSession& session, int32_t kind, int32_t id_a,
                            int32_t id_b);
// Writes down a lost fight with the current fight power.
void AddDefeatRecord(session::GameSession& session, int32_t kind, int32_t id_a, int32_t id_b);

// The same for lost convoy robberies, by kind text and 64-bit ship id.
int IsBlockedByRobDefeatRecord(session::GameSession& session, std::string_view kind,
                               int64_t ship_id);
void AddRobDefeatRecord(session::GameSession& session, std::string_view kind, int64_t ship_id);

}  // namespace engine
