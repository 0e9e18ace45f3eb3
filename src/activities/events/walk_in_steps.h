#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace events {

// No walk takes more steps: enough to cross the whole 16-bit coordinate range.
constexpr int kMaxWalkSteps = 400;

// Walks the character towards (x, y) in Town.Move steps of at most 200 units per axis
// until the recorded position lies within 200 units of it on both axes. Only a move's
// answer moves that position: a step that leaves it where it was (refused, unanswered
// or answered elsewhere) ends the walk, and so do kMaxWalkSteps steps.
void WalkInSteps(session::GameSession& session, int32_t x, int32_t y);

}  // namespace events
