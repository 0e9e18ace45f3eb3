/*
 * Handles answers and notifications for the holy-land event. HandleHolyLandResponse finds the
 * action name in a fixed table and passes the answer to one On handler, which copies fields into
 * session.events.holy_land and writes tagged log lines. OnHolyLandEnter fills the whole block,
 * including boss health from the data tables. Later notifications patch the kept enemy list in
 * place: they update an enemy's action, remove a dead enemy, and empty the list when the result
 * arrives. enemies_active becomes 1 once any enemy shows a positive action or turns crazy.
 */
#include "handlers/holy_land_handlers.h"

#include <cmath>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/json_match.h"
#include "link/keep_alive.h"
#include "session/settings_access.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[守护圣地]";

void Log(const session::GameSession& session, std::string_view text) {
  app::LogLine(session, kTag, text);
}

// Parses text into a fresh value. The return of JsonParse is not looked at here, and the only
// caller passes a fixed literal.
protocol::JsonValue Parsed(std::string_view text) {
  protocol::JsonValue v;
  protocol::JsonParse(v, text);
  return v;
}

// Health takes two lookups. The HolyLandEnemy table maps the level, written as a decimal string
// key, to an enemy role id. Element 4 of that role's EnemyRoleList row holds the health. For
// example, level 3 reads member "3".
int64_t BossHealth(int32_t enemy_level) {
  const protocol::JsonValue levels =
      protocol::JsonGetMember(app::Program().data_tables.tables, "HolyLandEnemy");
  const int32_t role_id = AsInt(protocol::JsonGetMember(levels, std::to_string(enemy_level)));
  const protocol::JsonValue row = GameDataRow("EnemyRoleList", role_id);
  return protocol::JsonAsInt64(protocol::JsonArrayElement(row, 4));
}

}  // namespace

std::string HolyLandEnemyName(int index) {
  switch (index) {
    case 1:
      return "魔影-恐惧";
    case 2:
      return "魔影-痛苦";
    case 3:
      return "魔影-贪婪";
    case 4:
      return "魔影-绝望";
    default:
      return "魔影";
  }
}

void HandleHolyLandResponse(session::GameSession& session, const std::string& action,
                            const protocol::JsonValue& answer) {
  // Static, so the table is built once. Notify_pri_light is accepted but changes nothing, while an
  // action missing from the table is left to DispatchAction.
  static const ActionEntry kTable[] = {
      {"Clear_cd", OnHolyLandClearCd},
      {"Enter", OnHolyLandEnter},
      {"Leave", OnHolyLandLeave},
      {"Notify_battle_result", OnHolyLandNotifyBattleResult},
      {"Notify_change_regular", OnHolyLandNotifyChangeRegular},
      {"Notify_crazy_enemy", OnHolyLandNotifyCrazyEnemy},
      {"Notify_enemy_action", OnHolyLandNotifyEnemyAction},
      {"Notify_enemy_death", OnHolyLandNotifyEnemyDeath},
      {"Notify_pri_light", IgnoreAnswer},
      {"Notify_result", OnHolyLandNotifyResult},
      {"Notify_revival_cd_end", OnHolyLandNotifyRevivalCdEnd},
      {"Start_battle", OnHolyLandStartBattle},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnHolyLandClearCd(session::GameSession& session, const protocol::JsonValue&) {
  Log(session, "秒CD成功");
  // After a cleared cd, revival_cd is not zero. It takes the index of the 守护圣地延时 setting, so its
  // value comes from the settings.
  session.events.holy_land.revival_cd = session::SettingIndex(session.settings, "守护圣地延时");
}

void OnHolyLandEnter(session::GameSession& session, const protocol::JsonValue& answer) {
  session::HolyLandBlock& b = session.events.holy_land;
  b.enemy_level = ReadInt(answer, "enemy_level");
  b.boss_health = BossHealth(b.enemy_level);
  // Health is counted in units of 100000, floored and capped at 100. For example, 12,345,678 gives
  // 123.45678, which floors to 123 and is stored as 100. 4,560,000 gives 45.6, which is stored as
  // 45.
  const double units = std::floor(static_cast<double>(b.boss_health) * 0.00001);
  b.boss_health_units = units > 100 ? 100 : static_cast<int32_t>(units);
  b.revival_cd = ReadInt(answer, "revival_cd");
  b.total_hurt = ReadInt(answer, "total_hurt");
  b.attack_pri_light_end_time = ReadInt(answer, "attack_pri_light_end_time");
  b.pri_light_remain_seconds = ReadInt(answer, "pri_light_remain_seconds");
  // enemies, rank and lights are kept as JSON so that later notifications can patch or replace
  // them.
  b.enemies = protocol::JsonGetMember(answer, "enemies");
  b.rank = protocol::JsonGetMember(answer, "rank");
  b.lights = protocol::JsonGetMember(answer, "lights");
  // The flag is reset before the scan, so entering again with every enemy at an action of at most
  // 1e-7 clears a flag left from an earlier visit. One positive action is enough, so the loop
  // stops at the first one.
  b.enemies_active = 0;
  const int n = protocol::JsonArrayLength(b.enemies);
  for (int i = 0; i < n; ++i) {
    if (ReadReal(protocol::JsonArrayElement(b.enemies, i), "action") > 1e-7) {
      b.enemies_active = 1;
      break;
    }
  }
  Log(session, "进入圣地成功");
}

void OnHolyLandLeave(session::GameSession& session, const protocol::JsonValue&) {
  Log(session, "成功离开了圣地");
}

void OnHolyLandNotifyBattleResult(session::GameSession& session,
                                  const protocol::JsonValue& answer) {
  // The server clock is resynced before anything else, on every battle result.
  protocol::ResyncServerClock(session);
  // The logged cd is the value already in the block; this answer does not change it.
  Log(session, "挑战伤害-" + std::to_string(ReadInt64(answer, "hurt")) +
                   ";复活CD:" + std::to_string(session.events.holy_land.revival_cd));
}

void OnHolyLandNotifyChangeRegular(session::GameSession& session,
                                   const protocol::JsonValue& answer) {
  // Both lists are replaced wholesale, not merged, so any action or end_time patched earlier is
  // lost.
  session.events.holy_land.enemies = protocol::JsonGetMember(answer, "enemies");
  session.events.holy_land.rank = protocol::JsonGetMember(answer, "rank");
}

void OnHolyLandNotifyCrazyEnemy(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue enemies = protocol::JsonGetMember(answer, "enemies");
  const int n = protocol::JsonArrayLength(enemies);
  std::string text;
  // Builds text such as "魔影-恐惧;魔影-痛苦;", and the closing phrase is appended below. An empty list
  // logs only that phrase.
  for (int i = 0; i < n; ++i) {
    text += HolyLandEnemyName(ReadInt(protocol::JsonArrayElement(enemies, i), "index")) + ";";
  }
  // Set without looking at any action value, and revival_cd is left as it is, unlike in the
  // enemy-action path.
  session.events.holy_land.enemies_active = 1;
  Log(session, text + "狂暴了!");
}

void OnHolyLandNotifyEnemyAction(session::GameSession& session, const protocol::JsonValue& answer) {
  session::HolyLandBlock& b = session.events.holy_land;
  // Only the first positive action after an inactive spell logs and sets the flag. At that moment
  // a revival_cd of 0 becomes 3, while a nonzero one is kept.
  if (b.enemies_active == 0 && ReadReal(answer, "action") > 1e-7) {
    Log(session, "可以挑战了");
    b.enemies_active = 1;
    if (b.revival_cd == 0) b.revival_cd = 3;
  }
  // An index that matches no kept enemy is dropped after the activity check above has already run.
  const int at = FindElement(b.enemies, "index", protocol::JsonGetMember(answer, "index"));
  if (at < 0) return;
  protocol::JsonValue enemy = protocol::JsonArrayElement(b.enemies, at);
  // action and end_time are copied from the notification onto the kept enemy whose index matches.
  protocol::JsonSetMember(enemy, "action", protocol::JsonGetMember(answer, "action"));
  protocol::JsonSetMember(enemy, "end_time", protocol::JsonGetMember(answer, "end_time"));
}

void OnHolyLandNotifyEnemyDeath(session::GameSession& session, const protocol::JsonValue& answer) {
  session::HolyLandBlock& b = session.events.holy_land;
  Log(session, "BOSS【" + HolyLandEnemyName(ReadInt(answer, "index")) + "】已死");
  const int at = FindElement(b.enemies, "index", protocol::JsonGetMember(answer, "index"));
  // A death for an enemy not in the list only writes the log line.
  if (at >= 0) protocol::JsonArrayDelete(b.enemies, at);
}

void OnHolyLandNotifyResult(session::GameSession& session, const protocol::JsonValue& answer) {
  // The battle is over, so the enemy list is emptied whatever the outcome. Any nonzero enemy_win
  // counts as a failure.
  session.events.holy_land.enemies = Parsed("[]");
  Log(session, ReadReal(answer, "enemy_win") != 0 ? "守护失败" : "守护成功");
}

void OnHolyLandNotifyRevivalCdEnd(session::GameSession& session, const protocol::JsonValue&) {
  Log(session, "复活成功");
}

void OnHolyLandStartBattle(session::GameSession& session, const protocol::JsonValue& answer) {
  // answered flags that the answer arrived. result holds the ReadTruth check of state, with 0 as
  // its third argument, as 1 or 0.
  session.responses.answered = 1;
  session.responses.result = ReadTruth(answer, "state", 0) ? 1 : 0;
}

}  // namespace handlers
