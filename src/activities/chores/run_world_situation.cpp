/*
 * Challenges defiers on the world-situation board. It fetches the board only when the stored
 * answer has no defiers, walks a copy of it, and fights each defier that Qualifies accepts and the
 * defeat records do not block. A fight that ends with battle status 2 is recorded against that
 * defier for the later block checks. After any fight the board is asked for again.
 */
#include "activities/chores/run_world_situation.h"

#include "activities/chores/kendo_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "handlers/handler_family.h"
#include "protocol/protocol_lookup.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr const char* kTag = "[江湖风云]";

// Needs a positive fight_num, is_win 0, and fight_num below 1.1 times the player's fight power.
// For example, power 1000 admits 1099 but not 1100, since 1100 - 1100 is not below -1e-7.
bool Qualifies(const session::GameSession& s, const protocol::JsonValue& defier) {
  const double power = handlers::ReadReal(defier, "fight_num");
  return power > 1e-7 && handlers::NumbersEqual(handlers::ReadReal(defier, "is_win"), 0) &&
         power - 1.1 * s.player.fight_power < -1e-7;
}

}  // namespace

void RunWorldSituation(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "江湖风云")) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  if (!session::SettingBool(s.settings, "自动江湖风云")) return;

  if (!protocol::JsonHasMember(s.responses.world_situation, "defiers")) {
    RequestWorldSituationInfo(s);
    if (!events::CanGoOn(s)) return;
  }
  // Looked up by name in the program's definitions; the same type keys the block check, the battle
  // and the record.
  const int32_t type = static_cast<int32_t>(
      protocol::EnumConstant(app::Program().definitions, "Battle.BATTLE_TYPE_WORLD_SITUATION"));
  // The board as it stands now; an answer during a fight replaces the slot, not this.
  const protocol::JsonValue defiers =
      protocol::JsonGetMember(s.responses.world_situation, "defiers");
  const int n = protocol::JsonArrayLength(defiers);
  bool fought = false;
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue defier = protocol::JsonArrayElement(defiers, i);
    if (!Qualifies(s, defier)) continue;
    const int32_t id = handlers::ReadInt(defier, "defier_id");
    if (engine::IsBlockedByDefeatRecord(s, type, id, -1) != 0) continue;
    app::LogLine(s, kTag, "挑战：" + handlers::ReadText(defier, "nick"));
    engine::RunBattle(s, type, id, false, true);
    if (!events::CanGoOn(s)) return;
    if (s.battle.status == 2) engine::AddDefeatRecord(s, type, id, -1);
    fought = true;
  }
  if (fought) RequestWorldSituationInfo(s);
}

}  // namespace chores
