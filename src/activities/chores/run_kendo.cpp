/*
 * Fights one 十二剑道 stage per pass. RunKendo asks for the kendo info, takes the stage after
 * kendo_level from KendoList, and fights it when the player's level reaches the row's required
 * level. kendo_fights counts losses: a win resets it to 0 and each loss adds one. At 3 the runs
 * stop; an unknown stage or too low a player level sets it to 3 at once.
 */
#include "activities/chores/run_kendo.h"

#include "activities/chores/kendo_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "protocol/protocol_lookup.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr const char* kTag = "[十二剑道]";
// At this count RunKendo returns before asking for anything.
constexpr int32_t kNoMoreToday = 3;
constexpr int32_t kTopStage = 13;

}  // namespace

void RunKendo(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "剑道")) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  if (!session::SettingBool(s.settings, "自动十二剑道")) return;
  if (s.counters.kendo_fights >= kNoMoreToday) return;

  // -1 marks no answer yet; the info answer is expected to set the real level.
  s.player.kendo_level = -1;
  RequestKendoInfo(s);
  if (!events::CanGoOn(s) || s.player.kendo_level < 0) return;
  const int32_t stage = s.player.kendo_level + 1;
  const protocol::JsonValue row = handlers::GameDataRow("KendoList", stage);
  if (protocol::JsonGetType(row) != protocol::kJsonArray) {
    // The top-stage line is logged only at level 13 or above.
    if (s.player.kendo_level >= kTopStage) app::LogLine(s, kTag, "已经挑战最高级了");
    // A stage the tables do not know is not fought.
    s.counters.kendo_fights = kNoMoreToday;
    return;
  }
  // Column 4 is the required level. For example, a player level of 40 against 40.5 gives -0.5,
  // below -1e-7, so the stage is not fought.
  const double required = protocol::JsonAsDouble(protocol::JsonArrayElement(row, 4));
  if (s.player.level - required < -1e-7) {
    s.counters.kendo_fights = kNoMoreToday;
    return;
  }
  app::LogLine(s, kTag, "挑战：" + handlers::GameDataText("KendoList", stage, 1));
  engine::RunBattle(
      s, protocol::EnumConstant(app::Program().definitions, "Battle.BATTLE_TYPE_KENDO"), stage);
  if (!events::CanGoOn(s)) return;
  if (s.battle.status == 1) s.counters.kendo_fights = 0;
  if (s.battle.status == 2) ++s.counters.kendo_fights;
}

}  // namespace chores
