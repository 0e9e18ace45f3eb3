#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "session/game_session.h"

namespace handlers {

using HandlerWork = std::function<void(session::GameSession&)>;

// At most this many arrivals wait for a busy handler unless it names its own
// bound; later ones are dropped.
constexpr size_t kMaxPendingArrivals = 64;

// The one guard of every handler that sends and waits. Runs the work unless that
// handler is already running further up the stack or has arrivals kept: then the
// work is kept (up to `max_pending` arrivals) and the kept ones run, in arrival
// order, one per pass of the event loop after the running one returns. Nesting
// never goes deeper than one level and no kept arrival is lost while its session
// lives.
void RunUnlessBusy(session::GameSession& session, std::string_view handler, HandlerWork work,
                   size_t max_pending = kMaxPendingArrivals);

// Whether the handler runs or keeps arrivals: work it has taken on is not done yet.
bool HandlerHolds(const session::GameSession& session, std::string_view handler);

}  // namespace handlers
