#pragma once

#include <functional>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// Calls from the handlers into the auto-play engine, which sits above them: the
// engine fills these slots at start-up; until then they do nothing.
using NotificationHook = std::function<void(session::GameSession&, const protocol::JsonValue&)>;

struct EngineHooks {
  // The timed-event schedule's handlers of Notify.Activity_remind, _start and _end.
  NotificationHook activity_remind;
  NotificationHook activity_start;
  NotificationHook activity_end;
};

// The installed hooks; empty slots are skipped.
EngineHooks& Engine();

}  // namespace handlers
