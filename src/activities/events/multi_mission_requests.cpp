/*
 * Thin wrappers for the multi-player mission requests, each sent through SendRequestAndWait on the
 * Multi_mission module with default wait options unless noted. Room entry and creation carry a
 * password beside the id, put into a params object by RequestParams. Leaving and starting a battle
 * end their wait on answers from other modules.
 */
#include "activities/events/multi_mission_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace events {

int RequestMultiMissionGetRoomList(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Multi_mission", "Get_room_list", "{}");
}

int RequestMultiMissionEnterRoom(session::GameSession& s, int64_t room_id,
                                 std::string_view password) {
  // The room id is passed as a 64-bit value, so large ids reach RequestParams without being
  // narrowed.
  return protocol::SendRequestAndWait(
      s, "Multi_mission", "Enter_room",
      handlers::RequestParams({{"room_id", room_id}, {"password", password}}));
}

int RequestMultiMissionNotifyReady(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Multi_mission", "Notify_ready", "{}");
}

int RequestMultiMissionLeaveRoom(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Multi_mission", "Leave_room", "{}",
                                      protocol::WaitOptions::For("Town.Leave"));
}

int RequestMultiMissionOpenBox(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Multi_mission", "Open_box", "{}");
}

int RequestMultiMissionCreateRoom(session::GameSession& s, int32_t mission_id,
                                  std::string_view password) {
  return protocol::SendRequestAndWait(
      s, "Multi_mission", "Create_room",
      handlers::RequestParams({{"mission_id", mission_id}, {"password", password}}));
}

int RequestMultiMissionClearBlockage(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Multi_mission", "Clear_blockage", "{}");
}

int RequestMultiMissionStartBattle(session::GameSession& s, int32_t battle_id) {
  return protocol::SendRequestAndWait(s, "Multi_mission", "Start_battle",
                                      handlers::RequestParams({{"battle_id", battle_id}}),
                                      protocol::WaitOptions::For("Battle.Start_battle"));
}

}  // namespace events
