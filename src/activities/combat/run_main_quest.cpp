#include "activities/combat/run_main_quest.h"

#include <string>

#include "activities/combat/execute_city_mission.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/player_handlers.h"
#include "handlers/quest_handlers.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[主线任务]";
constexpr int64_t kMissionStamina = 5;
// A quest takes two steps (its work, its hand-in); a real account never moves through
// fifty in one pass, while a server changing the quest on every answer would hold the
// pass for good. The next pass goes on where this one stopped.
constexpr int kMaxStepsARun = 100;

bool GateOpen(const session::GameSession& s) {
  return s.state == 3 && engine::IsTimedEventDue(s) == 0 &&
         session::SettingBool(s.settings, "自动主线任务");
}

struct Quest {
  int32_t id = 0;
  int32_t state = 0;
  bool operator==(const Quest&) const = default;
};

Quest Held(const session::GameSession& s) { return {s.player.quest_id, s.player.quest_state}; }

int32_t IntCell(const protocol::JsonValue& row, int column) {
  return handlers::AsInt(protocol::JsonArrayElement(row, column));
}

// A hand-in or a report in town: progress only when the quest moved on. A server that
// answers each update with the quest as it was would otherwise hold the pass.
int UpdateQuest(session::GameSession& s) {
  const Quest before = Held(s);
  s.responses.result = 0;
  handlers::RequestUpdateQuest(s);
  return s.responses.result != 0 && Held(s) != before ? 1 : 0;
}

int ReportInTown(session::GameSession& s, int32_t town) {
  if (town != s.player.town_id) {
    engine::RequestTownEnter(s, town);
    if (!CanGoOn(s)) return 0;
  }
  return UpdateQuest(s);
}

// The stuck test: the executor entered, again, the mission it entered last time in
// place of the quest's own. False when the routine is to stop.
bool CheckSubstitution(session::GameSession& s, int32_t mission, int32_t entered) {
  if (entered < 1 || entered == mission) return true;
  if (entered != s.responses.substituted_mission) {
    s.responses.substituted_mission = entered;
    return true;
  }
  const session::PlayerRecord& p = s.player;
  app::LogLine(s, "[系统]", "多次刷新同一个主线副本，需检查是否卡住！");
  app::LogLine(s, "[调试]",
               "副本MID:" + std::to_string(mission) + ";实际MID:" + std::to_string(entered));
  app::LogLine(s, "[调试]",
               "Pass:" + std::to_string(p.mission_passed_max_key) +
                   ";Open:" + std::to_string(p.mission_opened_key));
  handlers::RequestPlayerInfo(s);
  return false;
}

int MissionStep(session::GameSession& s, const protocol::JsonValue& row, const std::string& name) {
  if (int64_t{s.player.physical} + s.player.extra_physical < kMissionStamina) return 0;
  const int32_t mission = IntCell(row, 8);
  const int32_t kind = handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_MISSION"));
  if (engine::IsBlockedByDefeatRecord(s, kind, -1, mission) != 0) return 0;
  s.responses.result = 0;
  app::LogLine(s, kTag, "执行任务：" + name);
  const int32_t quest_kind = IntCell(row, 2);
  int32_t entered = 0;
  int progress = 0;
  if (quest_kind >= 3 && quest_kind <= 6) {
    progress = ExecuteCityMission(s, mission, 0, false, &entered);
    if (!CanGoOn(s)) return 0;
  }
  // A quest change during the mission counts as progress.
  if (progress == 0) progress = s.responses.result;
  if (progress != 0 && !CheckSubstitution(s, mission, entered)) return 0;
  return progress;
}

// One step of the quest held now; whether it made progress.
int Step(session::GameSession& s) {
  const protocol::JsonValue row = handlers::GameDataRow("QuestList", s.player.quest_id);
  // A quest without a row cannot be worked.
  if (protocol::JsonGetType(row) != protocol::kJsonArray) return 0;
  const std::string name = handlers::AsText(protocol::JsonArrayElement(row, 1));
  if (s.player.quest_state == 2) {
    app::LogLine(s, kTag, "完成任务：" + name);
    return UpdateQuest(s);
  }
  if (s.player.quest_state != 1) return 0;
  if (protocol::JsonAsDouble(protocol::JsonArrayElement(row, 5)) - s.player.level > 1e-7) return 0;
  switch (IntCell(row, 2)) {
    case 1:
      app::LogLine(s, kTag, "执行任务：" + name);
      return ReportInTown(s, IntCell(row, 6));
    case 2: {
      const int32_t npc = IntCell(row, 7);
      if (protocol::JsonGetType(handlers::GameDataRow("TownNPCList", npc)) !=
          protocol::kJsonArray) {
        return 0;
      }
      app::LogLine(s, kTag, "执行任务：" + name);
      return ReportInTown(s, handlers::GameDataInt("TownNPCList", npc, 1));
    }
    default:
      return MissionStep(s, row, name);
  }
}

}  // namespace

void RunMainQuest(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  // Runs again while a step moves the quest on; a step without progress ends it.
  for (int steps = 0; steps < kMaxStepsARun && GateOpen(s) && Step(s) != 0 && CanGoOn(s); ++steps) {
  }
}

}  // namespace combat
