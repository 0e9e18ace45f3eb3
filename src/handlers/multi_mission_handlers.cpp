/*
 * Keeps session.events.multi_mission in step with the room hall and the player's room. The list
 * and info answers fill the rooms and partners arrays and the counters. The Notify actions patch
 * those JSON arrays in place by matching the answer's room_id or pid against the same member of
 * each entry. Kick and Leave_room act on the room through the player's own id. Open_box logs the
 * won items and uses up one remaining time.
 */
#include "handlers/multi_mission_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/json_match.h"

namespace handlers {

namespace {

// The tag that starts every log line written here.
constexpr std::string_view kTag = "[多人关卡]";

// The player's id is parsed from its decimal text into a JSON number, so ValuesEqual compares it
// as a number. A member sent as a string therefore never matches.
bool IsPlayer(const session::GameSession& session, const protocol::JsonValue& answer,
              std::string_view member) {
  protocol::JsonValue own;
  protocol::JsonParse(own, std::to_string(session.player.player_id));
  return ValuesEqual(protocol::JsonGetMember(answer, member), own);
}

// Only the room fields are reset. rooms, key and remain_times stay as they are, so the hall's list
// survives leaving a room.
void ClearRoom(session::MultiMissionBlock& b) {
  b.room_id = 0;
  b.mission_id = 0;
  b.leader_pid = 0;
  b.is_pass = 0;
  b.partners = EmptyArray();
}

// The entry of `list` whose `key` equals the answer's member of that name; -1 when none.
int Matching(const protocol::JsonValue& list, const protocol::JsonValue& answer,
             std::string_view key) {
  return FindElement(list, key, protocol::JsonGetMember(answer, key));
}

}  // namespace

void HandleMultiMissionResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Clear_blockage", OnMultiMissionClearBlockage},
      {"Create_room", OnMultiMissionCreateRoom},
      {"Enter_room", OnMultiMissionEnterRoom},
      {"Get_room_info", OnMultiMissionGetRoomInfo},
      {"Get_room_list", OnMultiMissionGetRoomList},
      {"Kick", OnMultiMissionKick},
      {"Leave_room", OnMultiMissionLeaveRoom},
      {"Notify_add_room", OnMultiMissionNotifyAddRoom},
      {"Notify_del_room", OnMultiMissionNotifyDelRoom},
      {"Notify_hang", OnMultiMissionNotifyHang},
      {"Notify_join_partner", OnMultiMissionNotifyJoinPartner},
      {"Notify_partner_num", OnMultiMissionNotifyPartnerNum},
      {"Notify_ready", OnMultiMissionNotifyReady},
      {"Open_box", OnMultiMissionOpenBox},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnMultiMissionClearBlockage(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnMultiMissionCreateRoom(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnMultiMissionEnterRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  // Besides raising the answered flag, this keeps the answer's status in the block.
  session.events.multi_mission.status = ReadInt(answer, "status");
}

void OnMultiMissionGetRoomInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session::MultiMissionBlock& b = session.events.multi_mission;
  // The ids are read as 64-bit values. This answer replaces the room fields but does not raise the
  // answered flag.
  b.room_id = ReadInt64(answer, "room_id");
  b.mission_id = ReadInt(answer, "mission_id");
  b.leader_pid = ReadInt64(answer, "leader_pid");
  b.partners = protocol::JsonGetMember(answer, "partners");
  b.remain_times = ReadInt(answer, "remain_times");
  b.is_pass = ReadInt(answer, "is_pass");
}

void OnMultiMissionGetRoomList(session::GameSession& session, const protocol::JsonValue& answer) {
  session::MultiMissionBlock& b = session.events.multi_mission;
  session.responses.answered = 1;
  b.rooms = protocol::JsonGetMember(answer, "rooms");
  b.remain_times = ReadInt(answer, "remain_times");
  b.key = ReadInt(answer, "key");
}

void OnMultiMissionKick(session::GameSession& session, const protocol::JsonValue& answer) {
  // Kick notices naming another player are ignored here.
  if (!IsPlayer(session, answer, "pid")) return;
  ClearRoom(session.events.multi_mission);
  app::LogLine(session, kTag, "被踢出房间了");
}

void OnMultiMissionLeaveRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  session::MultiMissionBlock& b = session.events.multi_mission;
  if (IsPlayer(session, answer, "pid")) ClearRoom(b);
  // The leader check runs even after the room was cleared above. When the answer's leader_pid is
  // the player's own, the stored leader becomes the player and the departing pid's entry is
  // removed from partners. Otherwise partners stays as it is.
  if (!IsPlayer(session, answer, "leader_pid")) return;
  b.leader_pid = session.player.player_id;
  const int at = Matching(b.partners, answer, "pid");
  if (at >= 0) protocol::JsonArrayDelete(b.partners, at);
}

void OnMultiMissionNotifyAddRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  // The whole notice is appended as one room entry, with every member it carries.
  protocol::JsonArrayAppend(ListOf(session.events.multi_mission.rooms), {answer});
}

void OnMultiMissionNotifyDelRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  protocol::JsonValue& rooms = session.events.multi_mission.rooms;
  // A room_id that is not in the list is ignored.
  const int at = Matching(rooms, answer, "room_id");
  if (at >= 0) protocol::JsonArrayDelete(rooms, at);
}

void OnMultiMissionNotifyHang(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue& partners = session.events.multi_mission.partners;
  const int at = Matching(partners, answer, "pid");
  if (at < 0) return;
  protocol::JsonValue entry = protocol::JsonArrayElement(partners, at);
  // is_hang is copied from the notice. A pid not found among the partners is ignored.
  protocol::JsonSetMember(entry, "is_hang", ReadInt(answer, "is_hang"));
}

void OnMultiMissionNotifyJoinPartner(session::GameSession& session,
                                     const protocol::JsonValue& answer) {
  protocol::JsonArrayAppend(ListOf(session.events.multi_mission.partners), {answer});
}

void OnMultiMissionNotifyPartnerNum(session::GameSession& session,
                                    const protocol::JsonValue& answer) {
  protocol::JsonValue& rooms = session.events.multi_mission.rooms;
  const int at = Matching(rooms, answer, "room_id");
  if (at < 0) return;
  const int32_t num = ReadInt(answer, "num");
  // A room with nobody left in it is gone.
  if (num <= 0) {
    protocol::JsonArrayDelete(rooms, at);
    return;
  }
  // For example, a notice with num 2 for a listed room only rewrites that entry's num.
  protocol::JsonValue entry = protocol::JsonArrayElement(rooms, at);
  protocol::JsonSetMember(entry, "num", num);
}

void OnMultiMissionNotifyReady(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue& partners = session.events.multi_mission.partners;
  const int at = Matching(partners, answer, "pid");
  if (at < 0) return;
  protocol::JsonValue entry = protocol::JsonArrayElement(partners, at);
  // Only the notice's pid is used; the entry is marked ready with 1 whatever else the notice
  // holds.
  protocol::JsonSetMember(entry, "is_ready", 1);
}

void OnMultiMissionOpenBox(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  const protocol::JsonValue awards = protocol::JsonGetMember(answer, "award_item_ids");
  std::string text = "获得:";
  const int n = protocol::JsonArrayLength(awards);
  for (int i = 0; i < n; ++i) {
    // Each award's item_id is looked up as text in the ItemList game data, and each name ends in
    // ';'.
    const int64_t item = ReadInt64(protocol::JsonArrayElement(awards, i), "item_id");
    text += GameDataText("ItemList", item, 4) + ";";
  }
  app::LogLine(session, kTag, text);
  int32_t& left = session.events.multi_mission.remain_times;
  // The subtraction is done in 64 bits and narrowed back. For example, 3 becomes 2.
  left = static_cast<int32_t>(static_cast<int64_t>(left) - 1);
}

}  // namespace handlers
