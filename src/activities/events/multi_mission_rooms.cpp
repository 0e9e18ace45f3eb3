/*
 * Room and mission decisions for multi-player missions. It chooses a mission from the program's
 * MultiMissionList data table, chooses rooms from a room list and drops them from it, checks that
 * the session's partners are ready, and sends an invitation as a world-chat line. Table rows are
 * JSON arrays read by column, and room lists are JSON arrays of objects. A caller can drop a room
 * that failed and search again, since the choice takes the first fitting entry.
 */
#include "activities/events/multi_mission_rooms.h"

#include <cmath>
#include <string>

#include "app/program_context.h"
#include "handlers/world_requests.h"

namespace events {

namespace {

// Tolerance for real comparisons of table columns and room fields.
constexpr double kSlack = 1e-7;
constexpr int32_t kAnyRoom = -1;
constexpr double kFullRoom = 3;
constexpr int32_t kWorldChannel = 0;

double Column(const protocol::JsonValue& row, int column) {
  return protocol::JsonAsDouble(protocol::JsonArrayElement(row, column));
}

bool IsZero(double value) { return std::fabs(value) <= kSlack; }

}  // namespace

int32_t SelectMultiMission(int32_t level, int32_t key) {
  const protocol::JsonValue table =
      protocol::JsonGetMember(app::Program().data_tables.tables, "MultiMissionList");
  // Starting at -1 lets the first eligible row whose key is 0 or above be taken.
  double best_key = -1;
  int32_t result = 0;
  for (const std::string& id : protocol::JsonMemberNames(table)) {
    const protocol::JsonValue row = protocol::JsonGetMember(table, id);
    const double row_key = Column(row, 19);
    // A row is skipped when its level exceeds the player's or its key exceeds the allowed key.
    if (Column(row, 3) - level > kSlack || row_key - key > kSlack) continue;
    // Only a strictly higher key replaces the choice: keys 3, 5, 5 in table order pick the first
    // 5.
    if (row_key - best_key <= kSlack) continue;
    result = protocol::JsonAsInt(protocol::JsonArrayElement(row, 0));
    best_key = row_key;
  }
  return result;
}

std::optional<MultiMissionRoom> ChooseMultiMissionRoom(const protocol::JsonValue& rooms,
                                                       int32_t kind, int32_t mission) {
  const int n = protocol::JsonArrayLength(rooms);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue room = protocol::JsonArrayElement(rooms, i);
    // Any nonzero set_password marks a locked room, which is skipped whatever the kind.
    if (!IsZero(protocol::JsonMemberDouble(room, "set_password"))) continue;
    if (kind != kAnyRoom) {
      if (std::fabs(protocol::JsonMemberDouble(room, "mission_id") - mission) > kSlack) continue;
      // With kFullRoom at 3, num 2 passes (3-2 = 1) and num 3 is skipped.
      if (kFullRoom - protocol::JsonMemberDouble(room, "num") <= kSlack) continue;
    }
    return MultiMissionRoom{protocol::JsonMemberInt64(room, "room_id"),
                            protocol::JsonMemberInt(room, "mission_id")};
  }
  return std::nullopt;
}

void DropMultiMissionRoom(protocol::JsonValue& rooms, int64_t room_id) {
  const int n = protocol::JsonArrayLength(rooms);
  for (int i = 0; i < n; ++i) {
    if (protocol::JsonMemberInt64(protocol::JsonArrayElement(rooms, i), "room_id") == room_id) {
      // Returning right after the delete means no shifted index is revisited, and only the first
      // match is removed.
      protocol::JsonArrayDelete(rooms, i);
      return;
    }
  }
}

int AllRoomMembersReady(const session::GameSession& s) {
  const protocol::JsonValue& partners = s.events.multi_mission.partners;
  const int n = protocol::JsonArrayLength(partners);
  for (int i = 0; i < n; ++i) {
    // A readiness within kSlack of 0 is not ready, so one such partner makes the result 0.
    if (IsZero(protocol::JsonMemberDouble(protocol::JsonArrayElement(partners, i), "is_ready"))) {
      return 0;
    }
  }
  return 1;
}

int SendMultiMissionInvite(session::GameSession& s, int64_t room_id, int32_t mission_id,
                           int32_t set_password) {
  protocol::JsonValue invitation;
  protocol::JsonParse(invitation, "{}");
  // The members are set on an empty object in the order roomId, setPassword, missionId.
  protocol::JsonSetMember(invitation, "roomId", room_id);
  protocol::JsonSetMember(invitation, "setPassword", set_password);
  protocol::JsonSetMember(invitation, "missionId", mission_id);
  return handlers::RequestWorldChat(s, kWorldChannel,
                                    "CMD_MultiMission#" + protocol::JsonToText(invitation));
}

}  // namespace events
