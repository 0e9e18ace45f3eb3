/*
 * Sends one raid for a city mission when stamina allows. It first checks the feature, that no
 * timed event is due, state 3, the setting, that no sweep countdown runs, the stamina thresholds
 * and the optional time of day. Choose then picks the mission, the player enters its town if
 * needed, the raid start carries the clamped sweep count, and WaitOutSweep takes over only when
 * the start was answered. Any failed CanGoOn ends the run at once, with nothing recorded.
 */
#include "activities/chores/run_mission_sweep.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "activities/chores/sweep_requests.h"
#include "activities/chores/sweep_wait.h"
#include "activities/chores/time_reached.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "session/settings_access.h"

namespace chores {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[城市副本]";
// Stamina each sweep costs; the sweep count is the stamina above the reserve divided by this.
constexpr int64_t kStaminaPerSweep = 5;
constexpr int32_t kAutomaticKind = 1;
// 32767, the largest int16_t value, bounds the count put into the raid request.
constexpr int64_t kMostSweeps = std::numeric_limits<int16_t>::max();

struct Mission {
  int32_t id = 0;
  int32_t town = 0;
  std::string name;
};

// Open when column 2 of the mission's MissionList row is at most the player's highest passed key.
bool Open(const session::GameSession& s, int64_t id) {
  return handlers::GameDataInt("MissionList", id, 2) <= s.player.mission_passed_max_key;
}

Mission Of(int32_t id) {
  return {id, handlers::GameDataInt("MissionList", id, 1),
          handlers::GameDataText("MissionList", id, 3)};
}

// Prefers the mission set in 扫荡城市副本 when its row exists and is open; otherwise a missing or closed
// choice is logged and the scan runs. The scan walks MissionList's member names from the last
// backward and takes the first open mission of kind 1 in column 10. Returns nullopt when nothing
// qualifies.
std::optional<Mission> Choose(session::GameSession& s) {
  const int32_t chosen = session::SettingInt(s.settings, "扫荡城市副本");
  if (chosen > 0) {
    if (protocol::JsonGetType(handlers::GameDataRow("MissionList", chosen)) ==
            protocol::kJsonArray &&
        Open(s, chosen)) {
      return Of(chosen);
    }
    app::LogLine(s, "[关卡副本]", "指定副本未通关，将选最高副本");
  }
  const std::vector<std::string> ids = protocol::JsonMemberNames(
      protocol::JsonGetMember(app::Program().data_tables.tables, "MissionList"));
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const int32_t id = static_cast<int32_t>(std::strtol(it->c_str(), nullptr, 10));
    if (Open(s, id) && handlers::GameDataInt("MissionList", id, 10) == kAutomaticKind) {
      return Of(id);
    }
  }
  return std::nullopt;
}

}  // namespace

void RunMissionSweep(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (!engine::FeatureUnlocked(s, "扫荡关卡")) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动城市副本扫荡")) return;
  if (s.timers.sweep_countdown != 0) return;

  // In 64 bits: the server's stamina must not wrap the sums.
  const int64_t stamina = int64_t{s.player.physical} + s.player.extra_physical;
  const int64_t reserve = session::SettingInt(s.settings, "城市副本预留体力");
  // Example: stamina 23 with reserve 10 gives 23 - 10 - 5 = 8, so it passes, provided 23 also
  // reaches 城市副本开始体力; sweeps is then 13 / 5 = 2.
  if (stamina < kStaminaPerSweep || stamina < session::SettingInt(s.settings, "城市副本开始体力") ||
      stamina - reserve - kStaminaPerSweep < 0) {
    return;
  }
  const int64_t sweeps = (stamina - reserve) / kStaminaPerSweep;
  if (sweeps < 1) return;
  if (session::SettingBool(s.settings, "城市副本定时") &&
      !IsTimeReached(session::SettingText(s.settings, "城市副本时间"))) {
    return;
  }
  const std::optional<Mission> mission = Choose(s);
  if (!mission) return;

  // A failed town move stops the run before any raid is asked for.
  if (mission->town != s.player.town_id) {
    engine::RequestTownEnter(s, mission->town);
    if (!CanGoOn(s)) return;
  }
  app::LogLine(s, kTag, "扫荡副本：" + mission->name);
  // The request carries the count in 16 bits.
  const auto round = static_cast<int32_t>(std::min(sweeps, kMostSweeps));
  // Cleared so that a raid start that got no answer is told apart and the sweep wait is never
  // entered for it.
  s.responses.answered = 0;
  RequestRaidStart(s, mission->id, round);
  if (!CanGoOn(s) || s.responses.answered == 0) return;

  WaitOutSweep(s, round);
}

}  // namespace chores
