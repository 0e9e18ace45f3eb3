#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/game_session.h"

namespace events {

// 1 when the twin-dragon blacklist holds the nickname (bytes compared exactly), else 0.
int IsHunterBlacklisted(const session::GameSession& session, std::string_view nickname);

// 0 at the first member of the room who is not ready, else 1 (an empty room gives 1).
int AllHunterMembersReady(const session::GameSession& session);

// The invitation into the player's room, one line in the world chat: "CMD_Hunter#" and
// {"roomId":N}. 1 when sent.
int SendHunterInvite(session::GameSession& session, int32_t room_id);

struct HunterRoom {
  int32_t room_id = -1;  // -1: none
  int32_t level = 0;
  std::string nick;  // the owner
};

// The room of the highest level above 0 whose owner is not blacklisted, the first of
// equal levels.
HunterRoom ChooseHunterRoom(const session::GameSession& session);

// A whole number drawn uniformly from low..high, both included.
using IndexDraw = std::function<int(int low, int high)>;

// A competition team's name: a word of two characters and two single characters, each
// drawn from its own list. Without `draw` the draws are random.
std::string HunterTeamName(const IndexDraw& draw = {});

// The first member of the room who is not the player; 0 when none. Pids are whole
// 64-bit numbers.
int64_t HunterPartnerPid(const session::GameSession& session);

}  // namespace events
