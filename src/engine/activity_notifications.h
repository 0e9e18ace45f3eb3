#pragma once

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace engine {

// The server's timed-event notifications Notify.Activity_remind, _start and _end:
// they set the events' countdowns and blocks, log, and (start, end) rebuild the
// day's schedule.
void OnActivityRemind(session::GameSession& session, const protocol::JsonValue& answer);
void OnActivityStart(session::GameSession& session, const protocol::JsonValue& answer);
void OnActivityEnd(session::GameSession& session, const protocol::JsonValue& answer);

// Asks whether the guild may join the rabbit invasion; the result of the send.
int RequestRabbitInvadeCouldJoin(session::GameSession& session);

}  // namespace engine
