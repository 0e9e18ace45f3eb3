#pragma once

#include <cstddef>
#include <functional>

#include "session/game_session.h"

namespace engine {

using SessionWork = std::function<void(session::GameSession&)>;

// At most this much work waits for a running battle; later arrivals are dropped.
constexpr size_t kMaxAfterBattle = 8;

// Runs work that fights (an event routine started by a notification) at once, or,
// while a battle is being fought, when that battle's runner returns: no fight may
// start inside a fight.
void RunOutsideBattle(session::GameSession& session, SessionWork work);

// Runs the work that waited for the battle to end, in the order it came; called
// by the battle runner as it returns. Work of a session no longer in game is dropped.
void RunWorkAfterBattle(session::GameSession& session);

// The event routines that a notification starts, installed by the routines' layer;
// an empty slot does nothing.
struct EventRoutines {
  SessionWork peak_duel;
};
EventRoutines& InstalledEventRoutines();

}  // namespace engine
