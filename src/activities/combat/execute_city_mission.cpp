/*
 * Takes a quest's city mission from choice to finish. ExecuteCityMission settles which mission to
 * go for, enters that mission's town and walks to its point, asks for the town's mission list into
 * the shared answer, and lets ChooseByList settle the final target. It then either sweeps the
 * asked mission, when the list holds it and sweeping is allowed, or enters the target and clears
 * it map by map: treasure, ground items, then enemies. It leaves early through a town re-entry
 * whenever a timed event falls due or a fight is lost. Every step checks CanGoOn, and a failing
 * check returns 0.
 */
#include "activities/combat/execute_city_mission.h"

#include <algorithm>
#include <string>

#include "activities/chores/game_data_value.h"
#include "activities/chores/sweep_requests.h"
#include "activities/chores/sweep_wait.h"
#include "activities/combat/mission_lookups.h"
#include "activities/combat/mission_requests.h"
#include "activities/events/event_frame.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/practice_requests.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[城市副本]";
constexpr int64_t kStaminaPerSweep = 5;
constexpr int kTries = 3;
constexpr int kPauseMs = 500;

int32_t MissionKind() {
  return handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_MISSION"));
}

bool Blocked(session::GameSession& s, int32_t mission) {
  // The record check is keyed by the mission battle type and the mission; a blocked mission is not
  // tried.
  return engine::IsBlockedByDefeatRecord(s, MissionKind(), -1, mission) != 0;
}

bool HasRow(std::string_view table, int64_t id) {
  return protocol::JsonGetType(handlers::GameDataRow(table, id)) == protocol::kJsonArray;
}

int32_t IntCell(const protocol::JsonValue& row, int column) {
  return handlers::AsInt(protocol::JsonArrayElement(row, column));
}

std::string MissionName(int32_t mission) {
  return handlers::GameDataText("MissionList", mission, 3);
}

// Back into the town where the character stands, after leaving the mission early.
void ReenterTown(session::GameSession& s) { engine::RequestTownEnter(s, s.player.town_id); }

bool ListHolds(const protocol::JsonValue& missions, int32_t mission) {
  const int n = protocol::JsonArrayLength(missions);
  for (int i = 0; i < n; ++i) {
    if (handlers::ReadInt(protocol::JsonArrayElement(missions, i), "mission_id") == mission) {
      return true;
    }
  }
  return false;
}

// target is the mission picked; found tells whether the town's list held it, which
// ExecuteCityMission needs before it sweeps.
struct Choice {
  int32_t target = 0;
  bool found = false;
};

// The second choice, by the missions that the town lists.
Choice ChooseByList(session::GameSession& s, const protocol::JsonValue& missions, int32_t mission,
                    int32_t target, int32_t asked_town, int32_t target_town) {
  const int n = protocol::JsonArrayLength(missions);
  // An empty list takes the target town's first mission, marked as not found.
  if (n == 0) return {FindFirstMissionOfTown(target_town), false};
  if (ListHolds(missions, mission)) return {mission, true};
  if (ListHolds(missions, target)) {
    // reached holds when the asked mission lies in the target's town, or when the TownList lookup
    // for the character's town key is at least the asked town.
    const bool reached =
        asked_town == target_town ||
        chores::FindGameDataValue("TownList", s.player.town_key, 1, 0) >= asked_town;
    // When the target sits just before the asked mission and the town is reached, the asked one is
    // taken instead and the mismatch is logged.
    if (target != mission && FindNextMission(target) == mission && reached) {
      const session::PlayerRecord& p = s.player;
      app::LogLine(s, "[调试]",
                   "副本MID:" + std::to_string(mission) + ",实际MID:" + std::to_string(target) +
                       ";Open:" + std::to_string(p.mission_opened_key) +
                       ",Pass:" + std::to_string(p.mission_passed_max_key));
      return {mission, true};
    }
    return {target, true};
  }
  const protocol::JsonValue last = protocol::JsonArrayElement(missions, n - 1);
  // When neither is listed, the mission after the last listed one is the next to open.
  return {FindNextMission(handlers::ReadInt(last, "mission_id")), false};
}

void Sweep(session::GameSession& s, int32_t target, int32_t count) {
  // Cleared so that only a fresh Raid.Start answer lets the wait begin.
  s.responses.answered = 0;
  const int64_t stamina = int64_t{s.player.physical} + s.player.extra_physical;
  const int64_t cap = std::max<int64_t>(stamina / kStaminaPerSweep, 0);
  // Sweeps are capped by total stamina: 23 plus 4 extra gives 27, so 5 sweeps at most; negative
  // stamina caps at 0.
  if (count > cap) count = static_cast<int32_t>(cap);
  app::LogLine(s, kTag, "开始扫荡：" + MissionName(target) + "x" + std::to_string(count) + "次");
  chores::RequestRaidStart(s, target, count);
  if (!CanGoOn(s) || s.responses.answered == 0) return;
  chores::WaitOutSweep(s, count);
}

// The treasure of a map; false when the mission is to be left.
bool TakeTreasure(session::GameSession& s, int32_t map) {
  const int32_t treasure = FindMapTreasure(map);
  if (treasure <= 0) return true;
  // Emptied first so a missing answer shows as no left_coins member.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestMissionGetTreasureState(s);
  if (!CanGoOn(s)) return false;
  const protocol::JsonValue state = s.responses.shared_answer;
  // Without treasure data the mission is left: back to town and its point.
  if (protocol::JsonHasMember(state, "left_coins") == 0) {
    ReenterTown(s);
    if (!CanGoOn(s)) return false;
    events::WalkToTownPoint(s, s.player.town_id);
    if (!CanGoOn(s)) return false;
    app::LogLine(s, kTag, "未获得宝藏地图数据");
    return false;
  }
  const double coins = handlers::ReadReal(state, "left_coins");
  if (coins > 1e-7) {
    // Coins are checked as a real above 1e-7 but sent as an integer.
    RequestMissionTreasureCoins(s, handlers::ReadInt(state, "left_coins"));
    if (!CanGoOn(s)) return false;
  }
  const int64_t key = handlers::ReadInt64(state, "key");
  const protocol::JsonValue boxes = SelectTreasureBoxes(treasure);
  const int n = protocol::JsonArrayLength(boxes);
  for (int i = 0; i < n; ++i) {
    const double order =
        protocol::JsonAsDouble(protocol::JsonArrayElement(protocol::JsonArrayElement(boxes, i), 2));
    // The order in column 2 must be a number from 1 to INT32_MAX; the negated test also drops NaN.
    if (!(order >= 1) || order > INT32_MAX) continue;
    if (TreasureBoxTaken(key, static_cast<int64_t>(order))) continue;
    RequestMissionTakeTreasureBox(s, static_cast<int32_t>(order));
    if (!CanGoOn(s)) return false;
  }
  return true;
}

bool TakeMiscItems(session::GameSession& s, int32_t map) {
  const protocol::JsonValue items = SelectMapMiscItems(map);
  const int n = protocol::JsonArrayLength(items);
  for (int i = 0; i < n; ++i) {
    const int32_t misc = IntCell(protocol::JsonArrayElement(items, i), 0);
    if (!HasRow("MissionMapMiscList", misc)) continue;
    app::LogLine(s, kTag, "采集地上杂物:" + handlers::GameDataText("MissionMapMiscList", misc, 2));
    RequestMissionTakeMisc(s, misc);
    if (!CanGoOn(s)) return false;
  }
  return true;
}

// The enemies of a map; false when the mission is to be left.
bool FightEnemies(session::GameSession& s, int32_t map, int32_t target) {
  const int32_t kind = MissionKind();
  const protocol::JsonValue enemies = SelectMapEnemies(map);
  const int n = protocol::JsonArrayLength(enemies);
  for (int i = 0; i < n; ++i) {
    if (!CanGoOn(s)) return false;
    const protocol::JsonValue row = protocol::JsonArrayElement(enemies, i);
    const int32_t enemy = IntCell(row, 0);
    // The role only names the enemy: one without a row is fought all the same, or the
    // mission would count as cleared with the enemy still standing.
    const std::string name = handlers::GameDataText("EnemyRoleList", IntCell(row, 4), 1);
    // Up to kTries battles, stopping at the first win; a due timed event after a lost try leaves
    // the mission.
    for (int tries = 0; tries < kTries && CanGoOn(s); ++tries) {
      app::LogLine(s, kTag, "挑战:" + name);
      engine::RunBattle(s, kind, enemy);
      if (s.battle.status == 1) break;
      if (engine::IsTimedEventDue(s) != 0) {
        if (CanGoOn(s)) ReenterTown(s);
        return false;
      }
    }
    if (!CanGoOn(s)) return false;
    // Status 2 after the tries records a defeat against this enemy and mission and leaves.
    if (s.battle.status == 2) {
      engine::AddDefeatRecord(s, kind, enemy, target);
      ReenterTown(s);
      return false;
    }
    if (engine::IsTimedEventDue(s) != 0) {
      ReenterTown(s);
      return false;
    }
    // A short pause between enemies; a failed wait ends the run.
    if (!events::WaitStep(s, kPauseMs)) return false;
  }
  return true;
}

int Enter(session::GameSession& s, int32_t target, int32_t* entered) {
  // entered is written before anything can fail, so the caller learns the target even on a 0
  // return.
  if (entered) *entered = target;
  app::LogLine(s, kTag, "进入副本:" + MissionName(target));
  RequestMissionFight(s, target);
  if (!CanGoOn(s)) return 0;
  RequestMissionGetStar(s);
  if (!CanGoOn(s)) return 0;
  const protocol::JsonValue maps = SelectMissionMaps(target);
  const int n = protocol::JsonArrayLength(maps);
  // Column 2 of a map row holds its section; a mission with no maps starts at section 1.
  double section = n > 0 ? protocol::JsonAsDouble(
                               protocol::JsonArrayElement(protocol::JsonArrayElement(maps, 0), 2))
                         : 1;
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue row = protocol::JsonArrayElement(maps, i);
    const double row_section = protocol::JsonAsDouble(protocol::JsonArrayElement(row, 2));
    // Each new section is entered anew with a fight request and a star request before its maps.
    if (!handlers::NumbersEqual(row_section, section)) {
      section = row_section;
      RequestMissionFight(s, target);
      if (!CanGoOn(s)) return 0;
      RequestMissionGetStar(s);
      if (!CanGoOn(s)) return 0;
    }
    const int32_t map = IntCell(row, 0);
    // Short-circuit order: treasure, then ground items, then enemies; any false return ends the
    // run.
    if (!TakeTreasure(s, map) || !TakeMiscItems(s, map) || !FightEnemies(s, map, target)) return 0;
    if (!events::WaitStep(s, kPauseMs)) return 0;
  }
  if (!events::WaitStep(s, kPauseMs)) return 0;
  RequestMissionGetAwards(s);
  if (!events::WaitStep(s, kPauseMs)) return 0;
  RequestMissionTakeAwards(s);
  if (!CanGoOn(s)) return 0;
  ReenterTown(s);
  if (!CanGoOn(s)) return 0;
  events::WalkToTownPoint(s, s.player.town_id);
  return CanGoOn(s) ? 1 : 0;
}

}  // namespace

int ExecuteCityMission(session::GameSession& s, int32_t mission_id, int32_t sweep_count,
                       bool sweep_allowed, int32_t* entered) {
  // Nothing starts while a timed event is due or a sweep still counts down.
  if (engine::IsTimedEventDue(s) != 0 || s.timers.sweep_countdown > 0) return 0;
  // A mission without a row has no town to go to: the quest waits.
  if (!HasRow("MissionList", mission_id)) return 0;

  int32_t target = mission_id;
  // A ClassifyMission result of 1 keeps the asked mission if no defeat record blocks it, and 2
  // keeps it unchecked. Any other value takes the target from a MissionList lookup on the player's
  // opened-mission key.
  switch (ClassifyMission(s, mission_id)) {
    case 1:
      if (Blocked(s, target)) return 0;
      break;
    case 2:
      break;
    default:
      target = chores::FindGameDataValue("MissionList", s.player.mission_opened_key, 2, 0);
      if (target < 1 || Blocked(s, target)) return 0;
  }

  const int32_t asked_town = handlers::GameDataInt("MissionList", mission_id, 1);
  const int32_t target_town = handlers::GameDataInt("MissionList", target, 1);
  engine::RequestTownEnter(s, target_town);
  if (!CanGoOn(s)) return 0;
  events::WalkToTownPoint(s, target_town);
  if (!CanGoOn(s)) return 0;

  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestMissionGetMissionInfo(s, target_town);
  if (!CanGoOn(s)) return 0;
  const protocol::JsonValue info = s.responses.shared_answer;
  if (protocol::JsonHasMember(info, "missions") == 0) {
    app::LogLine(s, kTag, "获取副本信息失败");
    return 0;
  }
  const Choice choice = ChooseByList(s, protocol::JsonGetMember(info, "missions"), mission_id,
                                     target, asked_town, target_town);
  target = choice.target;
  if (target < 1 || Blocked(s, target)) return 0;

  if (s.run_state.practice_status == 1) {
    handlers::RequestEndPractice(s);
    if (!CanGoOn(s)) return 0;
  }
  // Only the asked mission itself, found in the list, is swept; the sweep returns 0 even when it
  // ran.
  if (target == mission_id && choice.found && sweep_allowed) {
    Sweep(s, target, sweep_count);
    return 0;
  }
  return Enter(s, target, entered);
}

}  // namespace combat
