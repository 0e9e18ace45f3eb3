/*
 * Handles answers and notifications for the twin-dragon event. HandleHunterResponse dispatches by
 * action name to handlers that keep room, partner and match state in session.events.twin_dragons
 * and write tagged log lines. The room and partner lists are JSON arrays, patched in place as add,
 * delete, join, ready and hang notifications arrive. The leader and member sides split on whether
 * the own player id equals leader_pid. A member answers Next_invite by sending Next_process, and
 * the leader answers Next_process by sending Start_match, each through RunUnlessBusy. The Request
 * senders wrap SendRequestAndWait.
 */
#include "handlers/hunter_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "handlers/json_match.h"
#include "link/send_and_wait.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[双龙决]";

void Log(const session::GameSession& session, std::string_view text) {
  app::LogLine(session, kTag, text);
}

// Shorthand for ReadTruth with 1 as its third argument, used for invite_type, ok and accept.
bool IsOne(const protocol::JsonValue& answer, std::string_view member) {
  return ReadTruth(answer, member, 1);
}

}  // namespace

void HandleHunterResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer, int) {
  // Seven setup actions need only the answered flag, and two team-create actions are ignored
  // entirely.
  static const ActionEntry kTable[] = {
      {"Create_room", OnHunterAnswered},
      {"Cross_Join", OnHunterAnswered},
      {"Cross_leave", OnHunterAnswered},
      {"Enter_room", OnHunterAnswered},
      {"Get_room_info", OnHunterGetRoomInfo},
      {"Get_room_list", OnHunterGetRoomList},
      {"Kick", OnHunterKick},
      {"Leave_room", OnHunterLeaveRoom},
      {"Next_invite", OnHunterNextInvite},
      {"Next_process", OnHunterNextProcess},
      {"Notify_add_room", OnHunterNotifyAddRoom},
      {"Notify_del_room", OnHunterNotifyDelRoom},
      {"Notify_hang", OnHunterNotifyHang},
      {"Notify_invite", OnHunterNotifyInvite},
      {"Notify_join_partner", OnHunterNotifyJoinPartner},
      {"Notify_points_changes", OnHunterNotifyPointsChanges},
      {"Notify_ready", OnHunterNotifyReady},
      {"Open_box", OnHunterAnswered},
      {"Opponent_info", OnHunterOpponentInfo},
      {"Start_match", OnHunterStartMatch},
      {"Stop_match", OnHunterStopMatch},
      {"T_c_p_to_leader", OnHunterTCPToLeader},
      {"Team_create_cancel", OnHunterAnswered},
      {"Team_create_invite", IgnoreAnswer},
      {"Team_create_process", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnHunterAnswered(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

// Overwrites every room field from the answer. partners becomes the answer's array, which the
// later join, ready, hang and leave handlers patch.
void OnHunterGetRoomInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session::TwinDragonsBlock& b = session.events.twin_dragons;
  b.room_id = ReadInt(answer, "room_id");
  b.leader_pid = ReadInt64(answer, "leader_pid");
  b.partners = protocol::JsonGetMember(answer, "partners");
  b.remain_times = ReadInt(answer, "remain_times");
  b.is_team = ReadInt(answer, "is_team");
  b.team_name = ReadText(answer, "team_name");
  b.team_num = ReadInt(answer, "team_num");
  b.team_points = ReadInt(answer, "team_points");
  b.team_remain_times = ReadInt(answer, "team_remain_times");
  b.team_buy_times = ReadInt(answer, "team_buy_times");
}

void OnHunterGetRoomList(session::GameSession& session, const protocol::JsonValue& answer) {
  session::TwinDragonsBlock& b = session.events.twin_dragons;
  b.points = ReadInt(answer, "points");
  b.had_team = ReadInt(answer, "had_team");
  b.rooms = protocol::JsonGetMember(answer, "rooms");
}

void OnHunterKick(session::GameSession& session, const protocol::JsonValue& answer) {
  // A kick aimed at another player changes nothing. Being kicked sets room_id to -1, while leaving
  // sets 0, so the two ways out stay apart.
  if (!IsOwnId(session, answer, "pid")) return;
  session::TwinDragonsBlock& b = session.events.twin_dragons;
  b.room_id = -1;
  b.leader_pid = 0;
  b.partners = EmptyArray();
  Log(session, "你被踢出队伍了");
}

void OnHunterLeaveRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  session::TwinDragonsBlock& b = session.events.twin_dragons;
  // When the own player is the one leaving, the room is cleared first.
  if (IsOwnId(session, answer, "pid")) {
    b.room_id = 0;
    b.leader_pid = 0;
    b.partners = EmptyArray();
  }
  // From here on, the answer's leader_pid must be the own id. If the stored leader differs, the
  // own player has been promoted. The departed pid is then removed from the partners.
  if (!IsOwnId(session, answer, "leader_pid")) return;
  if (b.leader_pid != session.player.player_id) {
    b.leader_pid = session.player.player_id;
    Log(session, "队长已离开，你成队长了");
  }
  // With own id 7, leader_pid 7 and pid 9, a partner with pid 9 is logged by nick and deleted. A
  // pid not in the list stops here.
  const int at = FindElement(b.partners, "pid", protocol::JsonGetMember(answer, "pid"));
  if (at < 0) return;
  Log(session, ReadText(protocol::JsonArrayElement(b.partners, at), "nick") + "已离开队伍");
  protocol::JsonArrayDelete(b.partners, at);
}

void OnHunterNextInvite(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  // Only a member agrees to continue; the leader just marks the answer.
  if (session.player.player_id == session.events.twin_dragons.leader_pid) return;
  Log(session, "同意继续挑战");
  // The same request for every arrival: one kept arrival is enough.
  RunUnlessBusy(
      session, "Hunter.Next_invite", [](session::GameSession& s) { RequestHunterNextProcess(s); },
      1);
}

void OnHunterNextProcess(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  // Only the leader restarts matching, which mirrors the member-only check in OnHunterNextInvite.
  if (session.player.player_id != session.events.twin_dragons.leader_pid) return;
  Log(session, "继续匹配");
  RunUnlessBusy(
      session, "Hunter.Next_process", [](session::GameSession& s) { RequestHunterStartMatch(s); },
      1);
}

void OnHunterNotifyAddRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  // The notification object itself becomes the new room entry.
  protocol::JsonArrayAppend(ListOf(session.events.twin_dragons.rooms), {answer});
}

void OnHunterNotifyDelRoom(session::GameSession& session, const protocol::JsonValue& answer) {
  protocol::JsonValue& rooms = session.events.twin_dragons.rooms;
  // A room_id not in the list is ignored.
  const int at = FindElement(rooms, "room_id", protocol::JsonGetMember(answer, "room_id"));
  if (at >= 0) protocol::JsonArrayDelete(rooms, at);
}

void OnHunterNotifyHang(session::GameSession& session, const protocol::JsonValue& answer) {
  protocol::JsonValue& partners = session.events.twin_dragons.partners;
  const int at = FindElement(partners, "pid", protocol::JsonGetMember(answer, "pid"));
  // Only a known partner gets is_hang, copied as sent.
  if (at < 0) return;
  protocol::JsonValue entry = protocol::JsonArrayElement(partners, at);
  protocol::JsonSetMember(entry, "is_hang", protocol::JsonGetMember(answer, "is_hang"));
}

void OnHunterNotifyInvite(session::GameSession& session, const protocol::JsonValue& answer) {
  // Notifications whose invite_type fails IsOne are dropped.
  if (!IsOne(answer, "invite_type")) return;
  // pid is copied out and captured by value, because the queued call may run after this answer is
  // gone.
  const int64_t pid = ReadInt64(answer, "pid");
  // One invitation answered at a time; one that arrives meanwhile waits its turn.
  RunUnlessBusy(session, "Hunter.Notify_invite",
                [pid](session::GameSession& s) { RequestHunterTeamCreateProcess(s, pid, 1); });
}

void OnHunterNotifyJoinPartner(session::GameSession& session, const protocol::JsonValue& answer) {
  protocol::JsonArrayAppend(ListOf(session.events.twin_dragons.partners), {answer});
  Log(session, ReadText(answer, "nick") + "加入队伍");
}

void OnHunterNotifyPointsChanges(session::GameSession& session, const protocol::JsonValue& answer) {
  session.events.twin_dragons.points = ReadInt(answer, "self_points");
}

void OnHunterNotifyReady(session::GameSession& session, const protocol::JsonValue& answer) {
  protocol::JsonValue& partners = session.events.twin_dragons.partners;
  const int at = FindElement(partners, "pid", protocol::JsonGetMember(answer, "pid"));
  if (at < 0) return;
  protocol::JsonValue entry = protocol::JsonArrayElement(partners, at);
  // is_ready is set to 1 without reading the notification, and the nick comes from the kept entry.
  protocol::JsonSetMember(entry, "is_ready", 1);
  Log(session, ReadText(entry, "nick") + "已准备");
}

void OnHunterOpponentInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // A found opponent also sets matching, and the whole answer is kept for later use.
  session.events.twin_dragons.matching = 1;
  KeepAnswer(session.events.twin_dragons.opponent, answer);
  Log(session, "匹配到队伍：" + ReadText(answer, "team_name"));
}

void OnHunterStartMatch(session::GameSession& session, const protocol::JsonValue& answer) {
  // ok decides between matching and a logged failure; on failure matching is cleared.
  if (IsOne(answer, "ok")) {
    session.events.twin_dragons.matching = 1;
    return;
  }
  session.events.twin_dragons.matching = 0;
  Log(session, "发起匹配失败");
}

void OnHunterStopMatch(session::GameSession& session, const protocol::JsonValue&) {
  session.events.twin_dragons.matching = 0;
  Log(session, "停止匹配");
}

void OnHunterTCPToLeader(session::GameSession& session, const protocol::JsonValue& answer) {
  // result is 1 whether or not the partner accepted; accept only picks the log text. answered is
  // not set here.
  session.responses.result = 1;
  Log(session, IsOne(answer, "accept") ? "同意转竞技队伍" : "不同意转竞技队伍");
}

int RequestHunterNextProcess(session::GameSession& session) {
  // The parameters are fixed to accept 1, and the wait uses Timeout(0).
  return protocol::SendRequestAndWait(session, "Hunter", "Next_process", "{'accept':1}",
                                      protocol::WaitOptions().Timeout(0));
}

int RequestHunterStartMatch(session::GameSession& session) {
  return protocol::SendRequestAndWait(session, "Hunter", "Start_match", "{}");
}

int RequestHunterTeamCreateProcess(session::GameSession& session, int64_t pid, int32_t accept) {
  // Sends the inviter's pid with the accept value given by the caller.
  return protocol::SendRequestAndWait(session, "Hunter", "Team_create_process",
                                      RequestParams({{"pid", pid}, {"accept", accept}}));
}

}  // namespace handlers
