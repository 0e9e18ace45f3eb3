#pragma once

#include <string_view>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

enum class SharedSlot { kFirst, kSecond };

protocol::JsonValue& SharedSlotOf(session::GameSession& session, SharedSlot slot);

// Keeps the answer of `key` ("Module.Action") in a shared answer slot. Many requests
// use the two slots in turn: when a caller waits for `key`, the answer is also kept
// with its wait and put back as it resumes, so a later answer of another request that
// lands in the slot before then cannot stand in for it.
void KeepSharedAnswer(session::GameSession& session, SharedSlot slot, std::string_view key,
                      const protocol::JsonValue& answer);

}  // namespace handlers
