/*
 * Carries out the work that follows a shadow-world mission reset or a despair-land reset, chosen
 * by flags on s.player; the shadow world runs first when both flags are 1. Each follow-up sends
 * its reset, reads the answer from a shared answer slot emptied beforehand, does its cleans or
 * battles, clears its flag and returns to the player's town.
 */
#include "engine/reset_follow_ups.h"

#include <algorithm>
#include <string>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/game_data_lookups.h"
#include "engine/reset_requests.h"
#include "engine/town_moves.h"
#include "platform/event_pump.h"
#include "protocol/protocol_lookup.h"

namespace engine {

namespace {

constexpr int kCleansPerMission = 5;
constexpr int kTriesPerEnemy = 2;
constexpr int kRecordedEnemies = 3;
constexpr int kWon = 1;
constexpr int kLost = 2;

void ResetJson(protocol::JsonValue& slot) { protocol::JsonParse(slot, "{}"); }

double RowNumber(const protocol::JsonValue& row, int column) {
  return protocol::JsonAsDouble(protocol::JsonArrayElement(row, column));
}

void FollowUpShadowWorld(session::GameSession& s) {
  // Emptied before the request, so only fields from this answer are read.
  ResetJson(s.responses.shared_answer);
  RequestGhostResetGhostMission(s);
  const int32_t done = protocol::JsonMemberInt(s.responses.shared_answer, "clean_shadow_num");
  const int32_t town = protocol::JsonMemberInt(s.responses.shared_answer, "town_id");
  // Example: done 3 enters the map and cleans twice; done 5 or more goes straight back to town.
  if (done < kCleansPerMission) {
    app::LogLine(s, "[影界]", "进入地图：" + GameDataRowText("TownList", town, 2));
    RequestTownLeave(s);
    RequestGhostEnter(s, town);
    // A negative count from the server still allows only a mission's cleans.
    const int cleans = kCleansPerMission - std::max(done, 0);
    for (int i = 0; i < cleans; ++i) {
      ResetJson(s.responses.shared_answer2);
      RequestGhostClean(s);
      const protocol::JsonValue& clean = s.responses.shared_answer2;
      // Only a clean answered with result 0 is followed by GetGhost.
      if (protocol::JsonHasMember(clean, "result") &&
          protocol::JsonMemberInt(clean, "result") == 0) {
        RequestGhostGetGhost(s);
      }
      // A one-second pause between cleans, with events still handled.
      platform::WaitPumpingEvents(1000);
    }
  }
  // The town is entered and the flag cleared whatever the cleans returned.
  RequestTownEnter(s, s.player.town_id);
  RequestGhostGetGhostMissionList(s);
  s.player.is_reset_ghost_mission = 0;
}

// Fewer total rounds earn more awards. Example: with row columns 4 and 5 at 10 and 20, 8 rounds
// give 3, 15 give 2 and 20 give 1.
int AwardCount(double rounds, int32_t map_type) {
  const protocol::JsonValue limits = GameDataRow("DespairLandMapTypeList", map_type);
  if (rounds - RowNumber(limits, 4) < -1e-7) return 3;
  if (rounds - RowNumber(limits, 5) < -1e-7) return 2;
  return 1;
}

void FollowUpDespairLand(session::GameSession& s) {
  ResetJson(s.responses.shared_answer2);
  RequestDespairLandReset(s);
  // The reset answer is kept apart: the battles may fill the slot again.
  const protocol::JsonValue reset = s.responses.shared_answer2;
  const int32_t map_id = protocol::JsonMemberInt(reset, "map_id");
  const auto kind = static_cast<int32_t>(
      protocol::EnumConstant(app::Program().definitions, "Battle.BATTLE_TYPE_DESPAIR_LAND"));
  // Id a -1 means only the map id can match. A blocked map clears the flag and returns to town
  // without fighting.
  if (IsBlockedByDefeatRecord(s, kind, -1, map_id) != 0) {
    s.player.is_reset_despair_land = 0;
    RequestTownEnter(s, s.player.town_id);
    return;
  }
  const protocol::JsonValue map = GameDataRow("DespairLandMapList", map_id);
  const auto map_type = static_cast<int32_t>(RowNumber(map, 5));
  app::LogLine(s, "[绝望之地]", "进入:" + GameDataRowText("DespairLandMapList", map_id, 2));

  protocol::JsonValue enemies;
  protocol::JsonParse(enemies, "[]");
  // The map's enemies are the rows whose element 1 equals the map id, in table order; element 0 of
  // each row is the enemy id.
  FindGameDataRows("DespairLandEnemyList", map_id, 1, enemies);
  double rounds = 0;
  // No fight fought here is a map already won: a status left by an earlier
  // battle of the session must not decide the awards or record a defeat.
  int32_t outcome = kWon;
  const int count = protocol::JsonArrayLength(enemies);
  for (int n = 1; n <= count; ++n) {
    // Only the first three enemies have an enemy_roundN field. A positive value counts as already
    // beaten in that many rounds; example: enemy_round1 4 plus a later win in 6 rounds gives 10.
    if (n <= kRecordedEnemies) {
      const double used = protocol::JsonMemberDouble(reset, "enemy_round" + std::to_string(n));
      if (used > 1e-7) {
        rounds += used;
        continue;
      }
    }
    const int64_t enemy_id = protocol::JsonAsInt64(
        protocol::JsonArrayElement(protocol::JsonArrayElement(enemies, n - 1), 0));
    // Each enemy gets up to two battles, and only a won battle's rounds are added.
    for (int attempt = 0; attempt < kTriesPerEnemy; ++attempt) {
      app::LogLine(s, "[绝望之地]", "挑战");
      RunBattle(s, kind, enemy_id, false, true);
      outcome = s.battle.status;
      if (outcome == kWon) {
        rounds += s.battle.now_round;
        break;
      }
    }
    // An enemy still not beaten after both tries ends the map.
    if (outcome != kWon) break;
  }

  if (outcome == kWon) {
    const int awards = AwardCount(rounds, map_type);
    for (int i = 0; i < awards; ++i) {
      app::LogLine(s, "[绝望之地]", "领奖");
      RequestDespairLandGetAwards(s);
    }
  } else if (outcome == kLost) {
    AddDefeatRecord(s, kind, -1, map_id);
  }
  s.player.is_reset_despair_land = 0;
  RequestTownEnter(s, s.player.town_id);
}

}  // namespace

void RunResetFollowUps(session::GameSession& s) {
  if (s.player.is_reset_ghost_mission == 1) FollowUpShadowWorld(s);
  if (s.player.is_reset_despair_land == 1) FollowUpDespairLand(s);
}

}  // namespace engine
