/*
 * Automates the multi-player missions: after checking the feature, state, setting, tries and
 * window, it reads the room list, picks the highest mission for the player's level (or the
 * configured one), then loops while tries are left and the window is open. Each loop searches the
 * room list for a fitting room; JoinRoom fights in another player's room, OpenRoom creates one,
 * invites and fights once a ready pair is there. Both return kNext to loop again or kEnd to stop
 * the run, and both leave the room and return to town after a fight. MultiRun carries the chosen
 * mission and a count of consecutive rooms no one joined.
 */
#include "activities/events/run_multi_mission.h"

#include <optional>
#include <string>

#include "activities/events/event_frame.h"
#include "activities/events/multi_mission_requests.h"
#include "activities/events/multi_mission_rooms.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[多人关卡]";
constexpr int kKind = 0;
constexpr int kSearchScans = 50;
constexpr int kSearchStepMs = 200;
constexpr int kJoinedSteps = 300;
constexpr int kJoinedStepMs = 500;
constexpr int kOwnRoomRounds = 600;
constexpr int kOwnRoomRoundMs = 300;
constexpr int kInviteEvery = 60;
// OpenRoom counts empty rooms from 0: after the fourth the count is 4, so the fifth empty room in
// a row ends the run.
constexpr int kGiveUpsBeforeTheLast = 3;
// Battle status meaning the attackers won; only then is a box opened.
constexpr int32_t kAttackersWon = 1;

// The join refusals, by their protocol constants, in the order they are tested.
struct Refusal {
  const char* constant;
  const char* line;
};
// The first constant matching the status logs its line, drops the room from the list and goes to
// the next loop.
constexpr Refusal kRefusals[] = {
    {"Multi_mission.ENTER_ROOM_STATUS_FAILED_WRONG_PASSWORD", "加入失败，需要密码"},
    {"Multi_mission.ENTER_ROOM_STATUS_FAILED_FULL", "加入失败，成员已满"},
    {"Multi_mission.ENTER_ROOM_STATUS_FAILED_NOT_EXIST", "加入失败，副本不存在"},
    {"Multi_mission.ENTER_ROOM_STATUS_FAILED_LEVEL_LIMIT", "加入失败，等级不足"},
    {"Multi_mission.ENTER_ROOM_STATUS_FAILED_LOCK", "加入失败，副本锁定"},
};

enum class Step { kNext, kEnd };

struct MultiRun {
  session::GameSession& s;
  session::MultiMissionBlock& b;
  int32_t mission = 0;
  // Consecutive rooms created that no one filled; reset to 0 once a room is ready.
  int given_up = 0;
};

std::string MissionName(int32_t mission) {
  return engine::GameDataRowText("MultiMissionList", mission, 1);
}

// Wraps the number as a JSON value so handlers::StatusIs can compare it with a named protocol
// constant.
bool StatusIs(int32_t status, const char* constant) {
  protocol::JsonValue value;
  protocol::JsonParse(value, std::to_string(status));
  return handlers::StatusIs(value, constant);
}

int Partners(const session::MultiMissionBlock& b) { return protocol::JsonArrayLength(b.partners); }

// Resets the room fields and empties the partner list, so a new room starts from nothing.
void ClearRoomFields(session::MultiMissionBlock& b) {
  b.room_id = 0;
  b.mission_id = 0;
  b.leader_pid = 0;
  protocol::JsonParse(b.partners, "[]");
  b.is_pass = 0;
}

// Out of the room and back into town; false when the run can no longer go on.
bool LeaveRoom(MultiRun& run) {
  RequestMultiMissionLeaveRoom(run.s);
  if (!CanGoOn(run.s)) return false;
  engine::RequestTownEnter(run.s, run.s.player.town_id);
  if (!CanGoOn(run.s)) return false;
  ClearRoomFields(run.b);
  return true;
}

// After a fight: the box when it was won. False when the run ends here, the room
// kept, as after an unanswered box.
bool OpenBoxAfterWin(MultiRun& run) {
  // A loss or any other status opens no box and lets the run go on.
  if (run.s.battle.status != kAttackersWon) return true;
  app::LogLine(run.s, kTag, "开启宝箱");
  run.s.responses.answered = 0;
  RequestMultiMissionOpenBox(run.s);
  return CanGoOn(run.s) && run.s.responses.answered != 0;
}

// Rooms come and go during the waits; found or not, each scan is followed by one.
std::optional<MultiMissionRoom> SearchRoom(MultiRun& run) {
  // The configured mission kind filters the rooms.
  const int32_t kind = session::SettingInt(run.s.settings, "多人副本类型");
  std::optional<MultiMissionRoom> room;
  // Up to 50 scans 200 ms apart (about 10 s).
  for (int i = 0; i < kSearchScans && !room; ++i) {
    room = ChooseMultiMissionRoom(run.b.rooms, kind, run.mission);
    if (!WaitStep(run.s, kSearchStepMs)) return std::nullopt;
  }
  return room;
}

Step JoinRoom(MultiRun& run, const MultiMissionRoom& room) {
  session::GameSession& s = run.s;
  app::LogLine(s, kTag, "加入副本:" + MissionName(room.mission_id));
  // Set to -1 first so a status left from an earlier room is not read as this answer.
  run.b.status = -1;
  s.responses.answered = 0;
  RequestMultiMissionEnterRoom(s, room.room_id, "");
  if (!CanGoOn(s) || s.responses.answered == 0) return Step::kEnd;
  if (!StatusIs(run.b.status, "Multi_mission.ENTER_ROOM_STATUS_SUCC")) {
    for (const Refusal& refusal : kRefusals) {
      if (!StatusIs(run.b.status, refusal.constant)) continue;
      app::LogLine(s, kTag, refusal.line);
      DropMultiMissionRoom(run.b.rooms, room.room_id);
      ClearRoomFields(run.b);
      return Step::kNext;
    }
    // A status the definition does not name counts as joined.
  } else {
    app::LogLine(s, kTag, "加入成功");
  }

  s.responses.answered = 0;
  RequestMultiMissionNotifyReady(s);
  if (!CanGoOn(s)) return Step::kEnd;
  ClearBattleStart(s);
  // Waits up to 300 steps of 500 ms (150 s) for the battle; it stops early once the player is
  // leader or at most one partner is left.
  for (int i = 0; i < kJoinedSteps && !BattleStarted(s); ++i) {
    if (!WaitStep(s, kJoinedStepMs)) return Step::kEnd;
    if (run.b.leader_pid == s.player.player_id || Partners(run.b) <= 1) break;
  }
  if (BattleStarted(s)) {
    engine::RunBattle(s, 0, 0, true);
    if (!CanGoOn(s) || !OpenBoxAfterWin(run)) return Step::kEnd;
  } else {
    app::LogLine(s, kTag,
                 run.b.leader_pid == s.player.player_id ? "房主跑了" : "成员不足，离开房间");
  }
  // Leaving and the town return happen whether or not a battle was fought.
  return LeaveRoom(run) ? Step::kNext : Step::kEnd;
}

Step OpenRoom(MultiRun& run) {
  session::GameSession& s = run.s;
  s.responses.answered = 0;
  app::LogLine(s, kTag, "创建副本:" + MissionName(run.mission));
  RequestMultiMissionCreateRoom(s, run.mission, "");
  if (!CanGoOn(s) || s.responses.answered == 0) return Step::kEnd;
  RequestMultiMissionNotifyReady(s);
  if (!CanGoOn(s)) return Step::kEnd;

  // Ready means at least two partners, all of them ready.
  const auto ready = [&run] { return Partners(run.b) >= 2 && AllRoomMembersReady(run.s) == 1; };
  // Waits up to 600 rounds of 300 ms (180 s), inviting after rounds 0, 60, 120 and so on.
  for (int round = 0; round < kOwnRoomRounds && !ready(); ++round) {
    if (!WaitStep(s, kOwnRoomRoundMs)) return Step::kEnd;
    if (round % kInviteEvery != 0) continue;
    SendMultiMissionInvite(s, run.b.room_id, run.b.mission_id, 0);
    if (!CanGoOn(s)) return Step::kEnd;
  }
  if (!ready()) {
    app::LogLine(s, kTag, "成员不足，离开房间");
    if (!LeaveRoom(run)) return Step::kEnd;
    if (run.given_up > kGiveUpsBeforeTheLast) {
      app::LogLine(s, kTag, "多次创建无人加入，退出多人关卡");
      return Step::kEnd;
    }
    ++run.given_up;
    return Step::kNext;
  }

  run.given_up = 0;
  app::LogLine(s, kTag, "开始挑战");
  RequestMultiMissionClearBlockage(s);
  if (!CanGoOn(s)) return Step::kEnd;
  const int32_t mission = run.mission;
  // No start seen still fights: the runner ends an unstarted battle by its own limits.
  FightEventBattle(
      s, [mission](session::GameSession& g) { return RequestMultiMissionStartBattle(g, mission); },
      {0, 0, nullptr, true});
  if (!CanGoOn(s) || !OpenBoxAfterWin(run)) return Step::kEnd;
  // The town is read before leaving, and the walk afterwards goes to that town's point.
  const int32_t town = s.player.town_id;
  if (!LeaveRoom(run)) return Step::kEnd;
  WalkToTownPoint(s, town);
  return CanGoOn(s) ? Step::kNext : Step::kEnd;
}

}  // namespace

void RunMultiMission(std::shared_ptr<session::GameSession>& current) {
  // Holding a copy keeps the session alive for the whole run.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::MultiMissionBlock& b = s.events.multi_mission;
  // A FuncList without the row counts as locked.
  if (!engine::FeatureUnlocked(s, "多人副本")) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动多人关卡")) return;
  if (b.remain_times <= 0 || b.window != 0) return;
  if (!TakeEventWindow(s, b.window, kKind)) {
    if (b.window == -1) b.remain_times = 0;
    return;
  }

  // The tries are checked only after the room list was answered.
  s.responses.answered = 0;
  app::LogLine(s, kTag, "查看信息");
  RequestMultiMissionGetRoomList(s);
  if (!CanGoOn(s) || s.responses.answered == 0) return;
  if (b.remain_times == 0) {
    app::LogLine(s, kTag, "剩余次数为0，退出");
    return;
  }
  // The mission comes from the player's level and the block's key; 0 means none fits and the run
  // ends.
  MultiRun run{s, b, SelectMultiMission(s.player.level, b.key)};
  if (run.mission == 0) return;
  app::LogLine(s, kTag, "可挑战最高副本:" + MissionName(run.mission));
  const int32_t chosen = session::SettingInt(s.settings, "多人副本类型");
  // A configured mission above 0 replaces the one chosen by level.
  if (chosen > 0) run.mission = chosen;

  // The event's end or the tries end the run; the window ends one whose end went missing.
  const EventWindowWatch window(kKind);
  while (b.remain_times > 0 && b.window == 0 && window.Open(s, b.window)) {
    const std::optional<MultiMissionRoom> room = SearchRoom(run);
    if (!CanGoOn(s)) return;
    // With no room found the player opens one.
    const Step step = room ? JoinRoom(run, *room) : OpenRoom(run);
    if (step == Step::kEnd) return;
  }
}

}  // namespace events
