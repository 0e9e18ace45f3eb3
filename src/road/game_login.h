#pragma once

#include <cstdint>
#include <vector>

#include "session/game_session.h"

namespace session {

// The 8-byte opening packet of a link: u32 4, then the server id, little-endian.
std::vector<uint8_t> OpeningPacket(int32_t server_id);

// The game link's opening packet followed by the Player.Login frame, as one byte
// string; empty when the request cannot be encoded. The parameters are built by
// the JSON builder from the login ticket, so no page text reaches them unquoted.
std::vector<uint8_t> BuildLoginPacket(GameSession& session);

// Sends opening packet and login in one write and waits for the answer (up to
// 15 s); true when the bytes went out.
bool SendPlayerLogin(GameSession& session);

// State 1, the login, then up to 20 s more for the player id. True when the
// server gave a player id (the state stays 1); otherwise state 0, or 4 when the
// link dropped before the wait.
bool LoginGameServer(GameSession& session);

}  // namespace session
