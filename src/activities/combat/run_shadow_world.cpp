/*
 * Spends the day's shadow-world entries for one session. RunShadowWorld checks the gate, fetches
 * the server's mission list into shared_answer, and runs up to the allowed number of turns. Each
 * Turn picks a mission from that list with ChooseMission and acts on it through Act: a fight, a
 * quick clean, or five map cleans in CleanMap. It then refetches the list so the next turn reads a
 * fresh answer. A CanGoOn failure ends the run at once, before the closing collection request.
 */
#include "activities/combat/run_shadow_world.h"

#include <algorithm>
#include <string>

#include "activities/combat/ghost_mission_battle.h"
#include "activities/combat/ghost_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "engine/formation.h"
#include "engine/game_data_lookups.h"
#include "engine/reset_requests.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "link/keep_alive.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[影界]";
constexpr int32_t kFullBag = 24;
constexpr int32_t kHomeTown = 4;
constexpr int kCleans = 5;
constexpr int kCleanPauseMs = 1000;
constexpr int32_t kQuickCleanLevel = 50;
constexpr int32_t kDailyEntries = 3;
constexpr int32_t kPaidEntries = 2;

bool PaidToo(const session::GameSession& s) {
  return session::SettingBool(s.settings, "影界加2次");
}

bool GateOpen(const session::GameSession& s) {
  if (s.state != 3) return false;
  if (!engine::FeatureUnlocked(s, "影界")) return false;
  if (engine::IsTimedEventDue(s) != 0) return false;
  if (!session::SettingBool(s.settings, "自动影界")) return false;
  const int32_t left = s.counters.ghost_mission_times;
  // Paid entries count only with the setting on, more than 1000 coins, and a counter above -2.
  // E.g. 0 left, paid on and 5000 coins opens the gate; -2 left does not.
  const bool entries = left > 0 || (PaidToo(s) && left + kPaidEntries > 0 && s.player.coins > 1000);
  return entries && s.player.ghost_value < kFullBag;
}

struct Mission {
  int32_t town = 0;
  int32_t schedule = 0;
  int32_t won_source = 0;
};

Mission ReadMission(const protocol::JsonValue& m) {
  return {handlers::ReadInt(m, "town_id"), handlers::ReadInt(m, "mission_schedule"),
          handlers::ReadInt(m, "is_win_shadow_source")};
}

// The highest town, or 影界城市 when it is on the list and not above the highest.
Mission ChooseMission(const session::GameSession& s, const protocol::JsonValue& missions) {
  const int n = protocol::JsonArrayLength(missions);
  // Starting from the last mission means a list whose towns are all 0 or less still yields one;
  // Turn passes only a non-empty list.
  Mission chosen = ReadMission(protocol::JsonArrayElement(missions, n - 1));
  int32_t highest = 0;
  for (int i = 0; i < n; ++i) {
    const Mission m = ReadMission(protocol::JsonArrayElement(missions, i));
    if (m.town > highest) {
      highest = m.town;
      chosen = m;
    }
  }
  const int32_t wanted = session::SettingInt(s.settings, "影界城市");
  // The wanted town is looked for only when the setting is at least 1 and the highest town reaches
  // it. The last entry for that town wins, and with none the highest-town pick stays.
  if (wanted >= 1 && highest >= wanted) {
    for (int i = 0; i < n; ++i) {
      const Mission m = ReadMission(protocol::JsonArrayElement(missions, i));
      if (m.town == wanted) chosen = m;
    }
  }
  return chosen;
}

// The outcome is not read: a lost fight is neither recorded nor fought again this run.
void Fight(session::GameSession& s, int32_t battle) {
  const int32_t type = handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_GHOST"));
  engine::RunBattle(s, type, battle);
}

bool CleanMap(session::GameSession& s, int32_t town) {
  app::LogLine(s, kTag, "进入地图：" + handlers::GameDataText("TownList", town, 2));
  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return false;
  engine::RequestGhostEnter(s, town);
  if (!CanGoOn(s)) return false;
  for (int i = 0; i < kCleans; ++i) {
    // Cleared so a previous clean's result is not read as this one's.
    protocol::JsonParse(s.responses.shared_answer2, "{}");
    engine::RequestGhostClean(s);
    if (!CanGoOn(s)) return false;
    if (protocol::JsonHasMember(s.responses.shared_answer2, "result") != 0 &&
        handlers::ReadTruth(s.responses.shared_answer2, "result", 0)) {
      engine::RequestGhostGetGhost(s);
      if (!CanGoOn(s)) return false;
    }
    // Pauses 1000 ms between cleans; a false from WaitStep ends the map without returning to town.
    if (!events::WaitStep(s, kCleanPauseMs)) return false;
  }
  engine::RequestTownEnter(s, s.player.town_id);
  return CanGoOn(s);
}

bool Act(session::GameSession& s, const Mission& m) {
  // The branch order matters: the home town never takes the formation-check fight, and schedule
  // 100 with the source won falls back to CleanMap below level 50.
  if (m.town != kHomeTown && m.schedule == 110) {
    engine::CheckFormation(s, "影界");
    if (!CanGoOn(s)) return false;
    Fight(s, FindGhostMissionBattle(m.town, 0));
  } else if (m.schedule == 100 && m.won_source == 0) {
    Fight(s, FindGhostMissionBattle(m.town, 1));
  } else if (m.schedule == 100 && m.won_source == 1 && s.player.level >= kQuickCleanLevel) {
    RequestGhostQuickClean(s, m.town);
  } else if (!CleanMap(s, m.town)) {
    return false;
  }
  return CanGoOn(s);
}

// One turn; false when the session can no longer go on.
bool Turn(session::GameSession& s) {
  const protocol::JsonValue missions =
      protocol::JsonGetMember(s.responses.shared_answer, "ghost_missions");
  // An empty list still spends the turn on the home town's first battle.
  if (protocol::JsonArrayLength(missions) == 0) {
    Fight(s, FindGhostMissionBattle(kHomeTown, 0));
  } else if (!Act(s, ChooseMission(s, missions))) {
    return false;
  }
  if (!CanGoOn(s)) return false;
  // Refetched after every turn so the next ChooseMission reads the list as it now stands.
  engine::RequestGhostGetGhostMissionList(s);
  return CanGoOn(s);
}

}  // namespace

void RunShadowWorld(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (!GateOpen(s)) return;

  protocol::SendKeepAlive(s);
  if (!CanGoOn(s)) return;
  // Cleared so a failed request shows up as the missing enter_ghost_mission_num below.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  engine::RequestGhostGetGhostMissionList(s);
  if (!CanGoOn(s)) return;
  if (protocol::JsonHasMember(s.responses.shared_answer, "enter_ghost_mission_num") == 0) return;
  const bool paid = PaidToo(s);
  const int32_t paid_entries = paid ? kPaidEntries : 0;
  // A server that counts its entries below zero must not stretch the run past the
  // day's entries.
  const int32_t turns =
      std::min(s.counters.ghost_mission_times + paid_entries, kDailyEntries + paid_entries);
  // E.g. 3 left with paid entries gives min(5, 5) = 5 turns, 1 left without them gives 1, and 0
  // left without them ends here.
  if (turns < 1) return;
  for (int32_t i = 1; i <= turns; ++i) {
    // Re-read every turn, so answers that lower the counter shorten the loop.
    const int32_t left = s.counters.ghost_mission_times;
    if (left + paid_entries <= 0) break;
    // A turn numbered above the entries left needs at least 10000 coins. E.g. with 1 left and 5000
    // coins, turn 1 runs and turn 2 stops.
    if (left < i && s.player.coins < 10000) break;
    if (!Turn(s)) return;
  }
  // Reset once the loop ends; every ghost is then collected in one request.
  s.run_state.ghost_done = 0;
  RequestGhostGetAllGhost(s);
}

}  // namespace combat
