#pragma once

#include <cstdint>
#include <optional>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace events {

// The mission of MultiMissionList the player may open with the highest key (column
// 19): its level (column 3) at most `level`, its key at most `key`; the first of equal
// keys in the table's order. 0 when none.
int32_t SelectMultiMission(int32_t level, int32_t key);

struct MultiMissionRoom {
  int64_t room_id = 0;
  int32_t mission_id = 0;
};

// The first room of a room list to join: no password and, unless `kind` is -1 (any
// room), of `mission` with fewer than 3 members.
std::optional<MultiMissionRoom> ChooseMultiMissionRoom(const protocol::JsonValue& rooms,
                                                       int32_t kind, int32_t mission);

// Drops the first room of that id, so that the next search passes it over. Ids are
// whole 64-bit numbers: two that agree as reals are still two rooms.
void DropMultiMissionRoom(protocol::JsonValue& rooms, int64_t room_id);

// 1 when no member of the room is unready (an empty room gives 1), else 0.
int AllRoomMembersReady(const session::GameSession& session);

// The invitation into a room of the player's own, one line in the world chat:
// "CMD_MultiMission#" and {"roomId":N,"setPassword":F,"missionId":M}. 1 when sent.
int SendMultiMissionInvite(session::GameSession& session, int64_t room_id, int32_t mission_id,
                           int32_t set_password);

}  // namespace events
