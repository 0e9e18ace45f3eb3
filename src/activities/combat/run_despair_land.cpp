/*
 * Spends the despair-land power one turn at a time. RunDespairLand asks for the land info, builds
 * a Run, and loops while power remains, the session state is 3 and no timed event is due. Each
 * Turn picks a map: first a target map from the settings through ChosenMap. If there are no lands
 * yet, it unlocks the first land. Otherwise HighestMap and NextMap pick the map after the highest
 * passed one, or the highest passed map that still has entries. A three-star map is swept when the
 * definition version allows it, any other map is fought with Fight, and the turn ends back in
 * town. The info is then asked again, and the loop stops when the power did not drop. Lost maps go
 * into the defeat records under the battle kind, and Blocked keeps them out of later choices.
 */
#include "activities/combat/run_despair_land.h"

#include <charconv>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/chores/game_data_value.h"
#include "activities/combat/despair_land_requests.h"
#include "activities/combat/next_game_data_value.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "engine/reset_requests.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[绝望之地]";
constexpr const char* kMaps = "DespairLandMapList";
constexpr const char* kMapTypes = "DespairLandMapTypeList";
constexpr const char* kLands = "DespairLandList";
// The definition version from which a three-star map can be swept.
constexpr int kRaidVersion = 43;
// This is the tolerance used for every comparison of real values read from the game data or the
// answers.
constexpr double kSlack = 1e-7;

// A map of 0 means no map has been chosen. The stars come from the answer's max_stars, and a value
// of 3 leads to a sweep.
struct Choice {
  int32_t map = 0;
  int32_t stars = 0;
};

// What one Get_info answer holds, keyed as the choice rules look it up.
struct Answer {
  protocol::JsonValue lands;
  // ChosenMap keys the maps by map_lock because the answers name maps by lock, while the map table
  // uses map ids.
  std::map<int32_t, protocol::JsonValue> maps;  // by map_lock
  std::set<int32_t> land_ids;
};

double Cell(std::string_view table, int64_t id, int column) {
  return protocol::JsonAsDouble(
      protocol::JsonArrayElement(handlers::GameDataRow(table, id), column));
}

// This is have >= need with the kSlack tolerance. For example, have 5 and need 5 passes, while
// have 4 and need 5 fails.
bool AtLeast(double have, double need) { return have - need >= -kSlack; }

// The version is parsed as a decimal integer. Text that does not begin with digits leaves the
// value at 0, which is below kRaidVersion, so no sweep is made.
int DefinitionVersion2() {
  const std::string& text = app::Program().definitions.ver2;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string MapName(int32_t map) { return handlers::GameDataText(kMaps, map, 2); }

int32_t MapType(int32_t map) { return handlers::GameDataInt(kMaps, map, 5); }

bool PowerEnough(const session::GameSession& s, int32_t map) {
  return AtLeast(s.counters.despair_power, Cell(kMapTypes, MapType(map), 2));
}

// A fight power of 0 or less never passes, whatever column 7 of the map row asks for.
bool FightEnough(const session::GameSession& s, int32_t map) {
  return s.player.fight_power > 0 && AtLeast(s.player.fight_power, Cell(kMaps, map, 7));
}

int32_t MapOfLock(int32_t lock) { return chores::FindGameDataValue(kMaps, lock, 3, 0); }

// The setting holds a map id. It is turned into that map's map_lock (column 3) so it can be
// compared with the answer's maps. A setting below 1 gives 0, which means no target.
int32_t Target(const session::GameSession& s, std::string_view key) {
  const int32_t map = session::SettingInt(s.settings, key);
  return map >= 1 ? handlers::GameDataInt(kMaps, map, 3) : 0;
}

bool Has(const protocol::JsonValue& v, std::string_view member) {
  return protocol::JsonHasMember(v, member) != 0;
}

// A map that has any stars counts as passed.
bool Starred(const protocol::JsonValue& map) {
  return handlers::ReadReal(map, "max_stars") > kSlack;
}

// Asks for the lands into the first shared slot; false when the session can no longer
// go on.
bool QueryInfo(session::GameSession& s) {
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestDespairLandGetInfo(s);
  return CanGoOn(s);
}

// Both the lands member and a nonzero power are needed before a turn can be used.
bool InfoUsable(const session::GameSession& s) {
  return Has(s.responses.shared_answer, "lands") && s.counters.despair_power != 0;
}

class Run {
 public:
  explicit Run(session::GameSession& s)
      : s_(s),
        kind_(handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_DESPAIR_LAND"))) {
    target1_ = Target(s, "绝望之地关卡");
    target2_ = Target(s, "绝望之地关卡2");
    // When only the second target is set, it moves into the first slot. For example, 绝望之地关卡 = 0
    // and 绝望之地关卡2 = 7 gives target1_ = the lock of map 7 and target2_ = 0.
    if (session::SettingInt(s.settings, "绝望之地关卡2") >= 1 && target1_ == 0) {
      target1_ = target2_;
      target2_ = 0;
    }
  }

  // One turn on the answer in the first slot; false when the routine ends.
  bool Turn() {
    Answer a;
    // Held: later answers replace the slot's node, not this one.
    a.lands = protocol::JsonGetMember(s_.responses.shared_answer, "lands");
    // ChosenMap must run first, because HighestMap and NextMap read the maps and land ids it
    // stores. It returns early only with a map chosen, so the stored maps are complete whenever
    // HighestMap runs.
    Choice c = ChosenMap(a);
    bool checked = c.map != 0;
    if (c.map == 0) {
      if (target2_ > 0) app::LogLine(s_, kTag, "指定关卡次数不足或未通过");
      // An answer with no lands at all means nothing is open yet. The first land is unlocked and
      // map 2 is taken with no stars.
      if (protocol::JsonArrayLength(a.lands) == 0) {
        s_.responses.answered = 0;
        app::LogLine(s_, kTag, "解锁:" + handlers::GameDataText(kLands, 0, 1));
        RequestDespairLandUnlock(s_, 0);
        if (!CanGoOn(s_)) return false;
        if (s_.responses.answered == 0) {
          app::LogLine(s_, kTag, "解锁失败1");
          return false;
        }
        c = {2, 0};
        checked = true;
      } else if (!HighestMap(a, c)) {
        return false;
      }
    }
    // These checks apply only to a choice made by HighestMap. There, a map of 0 means no map that
    // could be fought was found.
    if (!checked) {
      if (c.map < 0) {
        app::LogLine(s_, kTag, "数据错误2");
        return false;
      }
      if (c.map == 0) {
        app::LogLine(s_, kTag, "未获得可挑战副本，可能战败多次了");
        return false;
      }
    }
    // Only a three-star map is swept, and only from definition version 43 on. Every other choice
    // is fought through Fight.
    if (c.stars == 3 && DefinitionVersion2() >= kRaidVersion) {
      app::LogLine(s_, kTag, "扫荡:" + MapName(c.map));
      RequestDespairLandRaid(s_, c.map);
      if (!CanGoOn(s_) || s_.state != 3) return false;
      if (!events::WaitStep(s_, 300)) return false;
    } else if (!Fight(c.map)) {
      return false;
    }
    // Each completed turn ends by entering the player's town again.
    engine::RequestTownEnter(s_, s_.player.town_id);
    return CanGoOn(s_);
  }

 private:
  bool Blocked(int32_t map) { return engine::IsBlockedByDefeatRecord(s_, kind_, -1, map) != 0; }

  // A chosen map with entries and stars that no defeat holds back; the walk stores
  // every map it passes.
  Choice ChosenMap(Answer& a) {
    const int lands = protocol::JsonArrayLength(a.lands);
    for (int i = 0; i < lands; ++i) {
      const protocol::JsonValue land = protocol::JsonArrayElement(a.lands, i);
      a.land_ids.insert(handlers::ReadInt(land, "land_id"));
      const protocol::JsonValue maps = protocol::JsonGetMember(land, "maps");
      const int n = protocol::JsonArrayLength(maps);
      for (int j = 0; j < n; ++j) {
        const protocol::JsonValue map = protocol::JsonArrayElement(maps, j);
        const int32_t lock = handlers::ReadInt(map, "map_lock");
        // A map matches when its lock equals either target set from the settings.
        const bool hit = (target1_ >= 1 && lock == target1_) || (target2_ >= 1 && lock == target2_);
        // A target map is taken only when it has entries left and stars. A blocked target does not
        // stop the walk: the search goes on to the next map.
        if (hit && handlers::ReadInt(map, "left_times") != 0 && Starred(map)) {
          const int32_t id = MapOfLock(lock);
          if (!Blocked(id)) return {id, handlers::ReadInt(map, "max_stars")};
        }
        a.maps[lock] = map;
      }
    }
    return {};
  }

  // The map after the highest passed one, else the highest passed one with entries;
  // false when the routine ends.
  bool HighestMap(const Answer& a, Choice& c) {
    // passed gathers the starred maps of the answer in the order of the table's rows. Its last
    // entry is taken as the highest passed map.
    std::vector<protocol::JsonValue> passed;
    handlers::ForEachGameDataRow(kMaps, [&](const protocol::JsonValue& row) {
      const auto found = a.maps.find(handlers::AsInt(protocol::JsonArrayElement(row, 3)));
      if (found == a.maps.end() || !Starred(found->second)) return true;
      passed.push_back(found->second);
      return false;
    });
    if (passed.empty()) {
      c = {2, 0};
      // No passed map means map 2 is the choice. If a defeat blocks map 2, the routine ends.
      return !Blocked(2);
    }
    if (!NextMap(a, handlers::ReadInt(passed.back(), "map_lock"), c)) return false;
    // This fallback runs only when NextMap chose nothing. It walks back from the highest passed
    // map to the first one that has entries left, is not blocked, and is within the power.
    for (auto it = passed.rbegin(); c.map == 0 && it != passed.rend(); ++it) {
      if (handlers::ReadInt(*it, "left_times") == 0 || !Starred(*it)) continue;
      const int32_t id = MapOfLock(handlers::ReadInt(*it, "map_lock"));
      if (!Blocked(id) && PowerEnough(s_, id)) c = {id, handlers::ReadInt(*it, "max_stars")};
    }
    return true;
  }

  // False when the session can no longer go on.
  bool NextMap(const Answer& a, int32_t lock, Choice& c) {
    const int32_t next = NextGameDataValue(kMaps, lock, 3, 0);
    // A next value of 0 or less means there is no next map, and the choice is left unchanged.
    if (next <= 0) return true;
    const int32_t land = chores::FindGameDataValue(kMaps, lock, 3, 1);
    const int32_t next_land = handlers::GameDataInt(kMaps, next, 1);
    bool chosen = false;
    // A next map in the same land needs enough power and fight power. A next map in a land that is
    // already open is taken without these checks. A closed land is unlocked when the keys reach
    // column 4 of its row, and its map is then taken only if the unlock was answered and both
    // checks pass.
    if (next_land == land) {
      chosen = PowerEnough(s_, next) && FightEnough(s_, next);
    } else if (a.land_ids.contains(next_land)) {
      chosen = true;
    } else if (AtLeast(s_.counters.despair_key, Cell(kLands, next_land, 4))) {
      s_.responses.answered = 0;
      app::LogLine(s_, kTag, "解锁:" + handlers::GameDataText(kLands, next_land, 1));
      RequestDespairLandUnlock(s_, next_land);
      if (!CanGoOn(s_)) return false;
      chosen = s_.responses.answered != 0 && PowerEnough(s_, next) && FightEnough(s_, next);
    }
    // A blocked next map leaves the choice at 0, so HighestMap falls back to a passed map.
    if (chosen && !Blocked(next)) c = {next, 0};
    return true;
  }

  // Enters the map and fights its enemy rounds; false when the routine ends.
  bool Fight(int32_t map) {
    const int32_t type = MapType(map);
    engine::RequestTownLeave(s_);
    if (!CanGoOn(s_)) return false;
    int64_t rounds = 0;
    app::LogLine(s_, kTag, "进入:" + MapName(map));
    // A failed entry must not leave the last map's rounds standing.
    protocol::JsonParse(s_.responses.shared_answer2, "{}");
    RequestDespairLandEnter(s_, map);
    if (!CanGoOn(s_)) return false;
    const protocol::JsonValue entered = s_.responses.shared_answer2;
    int32_t outcome = -1;
    // The status is reset to -1 so that an outcome of -1 at the end means no battle was fought,
    // because the entry answer already had every round beaten.
    s_.battle.status = -1;
    protocol::JsonValue enemies;
    protocol::JsonParse(enemies, "[]");
    engine::FindGameDataRows("DespairLandEnemyList", map, 1, enemies);
    const int n = protocol::JsonArrayLength(enemies);
    for (int r = 1; r <= n; ++r) {
      // Only rounds 1 to 3 are read from the entry answer, as enemy_round1 to enemy_round3. A
      // positive value counts as beaten and adds its rounds. For example, enemy_round1 = 4 and
      // enemy_round2 = 0 gives 4 rounds, and then a battle for round 2.
      const int32_t beaten =
          r <= 3 ? handlers::ReadInt(entered, "enemy_round" + std::to_string(r)) : 0;
      if (beaten > 0) {
        rounds += beaten;
      } else {
        const int32_t enemy = handlers::AsInt(
            protocol::JsonArrayElement(protocol::JsonArrayElement(enemies, r - 1), 0));
        // Each unbeaten enemy gets at most two battles. A win adds the battle's now_round to the
        // total.
        for (int attempt = 0; attempt < 2; ++attempt) {
          app::LogLine(s_, kTag, "挑战");
          engine::RunBattle(s_, kind_, enemy, false, true);
          outcome = s_.battle.status;
          const int32_t used = s_.battle.now_round;
          if (!CanGoOn(s_)) return false;
          if (outcome == 1) {
            rounds += used;
            break;
          }
          if (engine::IsTimedEventDue(s_)) return BackToTown();
        }
        // An enemy that is still unbeaten after both tries stops the remaining rounds.
        if (outcome != 1) break;
      }
      if (engine::IsTimedEventDue(s_)) return BackToTown();
    }
    // A loss (status 2) is recorded against this map so that Blocked skips it later, and no awards
    // are drawn.
    if (outcome == 2) {
      engine::AddDefeatRecord(s_, kind_, -1, map);
      return true;
    }
    if (outcome != 1 && outcome != -1) return true;
    app::LogLine(s_, kTag, "通关副本，共用" + std::to_string(rounds) + "回合");
    int draws = Draws(type, rounds);
    if (outcome == -1) {
      // Without a battle, the awards already listed in the entry answer are taken off the draws.
      // For example, 3 draws with 1 listed award gives 2 requests. A count of 0 or less sends no
      // request.
      draws -= protocol::JsonArrayLength(protocol::JsonGetMember(entered, "awards"));
    }
    for (int i = 0; i < draws; ++i) {
      app::LogLine(s_, kTag, "领奖");
      engine::RequestDespairLandGetAwards(s_);
      if (!CanGoOn(s_)) return false;
    }
    return true;
  }

  // Returns to town and always returns false, so a due timed event ends the routine.
  bool BackToTown() {
    engine::RequestTownEnter(s_, s_.player.town_id);
    return false;
  }

  // Fewer rounds than column 4 of the map type's row give 3 draws, fewer than column 5 give 2, and
  // any other count gives 1. For example, if column 4 held 10 and column 5 held 20, 12 rounds
  // would give 2 draws.
  static int Draws(int32_t type, int64_t rounds) {
    const double r = static_cast<double>(rounds);
    if (r < Cell(kMapTypes, type, 4) - kSlack) return 3;
    if (r < Cell(kMapTypes, type, 5) - kSlack) return 2;
    return 1;
  }

  session::GameSession& s_;
  // The battle type for despair-land battles. It is used both for RunBattle and for the defeat
  // records.
  const int32_t kind_;
  int32_t target1_ = 0;
  int32_t target2_ = 0;
};

}  // namespace

void RunDespairLand(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "绝望之地")) return;
  if (engine::IsTimedEventDue(s)) return;
  if (!session::SettingBool(s.settings, "自动绝望之地")) return;
  if (s.counters.despair_power <= 0) return;
  if (!QueryInfo(s) || !InfoUsable(s)) return;
  Run run(s);
  // Every turn must spend power, so the first answer's power bounds the turns too.
  int32_t power = s.counters.despair_power;
  // The loop is bounded both by the first answer's power and by the check below that the power
  // drops after each turn.
  for (int32_t turns = power;
       turns > 0 && s.counters.despair_power > 0 && s.state == 3 && !engine::IsTimedEventDue(s);
       --turns) {
    // The answer fetched at the end of the last turn is checked again before a new turn reads it.
    if (!InfoUsable(s)) return;
    if (!run.Turn()) return;
    if (!QueryInfo(s) || !InfoUsable(s)) return;
    // A server that refuses the entry or the sweep, or gives the power back, spends
    // nothing: asking again would never end.
    if (s.counters.despair_power >= power) return;
    power = s.counters.despair_power;
  }
}

}  // namespace combat
