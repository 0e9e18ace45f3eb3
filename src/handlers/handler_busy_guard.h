#pragma once

#include <functional>
#include <string_view>

#include "session/game_session.h"

namespace handlers {

using HandlerWork = std::function<void(session::GameSession&)>;

// At most this many arrivals wait for a busy handler; later ones are dropped.
constexpr size_t kMaxPendingArrivals = 64;

// Runs the work of a handler that sends and waits, unless that handler is already
// running further up the stack: then the work is kept and run, in arrival order,
// when the running one returns, so nesting never goes deeper than one level.
void RunUnlessBusy(session::GameSession& session, std::string_view handler, HandlerWork work);

}  // namespace handlers
