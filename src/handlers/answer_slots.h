#pragma once

#include <string_view>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// Keeps the answer of `module_action` in a slot that answers of several modules share.
// Once this answer has ended a caller's wait, the slot stays the caller's until it
// resumes: an answer of another module that arrives meanwhile (routed in the same
// pass) leaves it alone, unless a wait of its own awaits that answer. Answers of the
// same module replace each other as the plain keep does.
void KeepSharedAnswer(session::GameSession& session, protocol::JsonValue& slot,
                      std::string_view module_action, const protocol::JsonValue& answer);

}  // namespace handlers
