#pragma once

#include <cstdint>
#include <string_view>

#include "session/game_session.h"

namespace handlers {

// Sends a chat line on a channel (`chat_type` 0 world, 1 guild, 2 team, 3 event) and
// waits up to 5 s for a World.Chat answer, whoever's line it is. The text goes out as
// it stands, quotes included. 1 when sent, 0 when refused or the send failed.
int RequestWorldChat(session::GameSession& session, int32_t chat_type, std::string_view text);

}  // namespace handlers
