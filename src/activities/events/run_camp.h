#pragma once

#include <memory>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace events {

// The camp contest (剑气之争) of a pass: while its window is open, out of town, join,
// fight match after match, and in the final support the camp with the longer best
// winning streak; then back into town and onto its standing point.
void RunCamp(std::shared_ptr<session::GameSession>& current);

// The longest match cool-down waited for, whatever the server asks.
constexpr int kCampCoolDownCapSeconds = 300;

// The camp to support in the final, from a Camp.Final_watch answer: 0 (剑宗) when the
// sword side's best win_streak among its tops is the greater, else 1 (气宗).
int32_t ChooseCampToSupport(const protocol::JsonValue& final_watch);

}  // namespace events
