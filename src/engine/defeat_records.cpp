/*
 * Keeps per-session lists of lost fights, each stamped with the fight power at the time of the
 * loss, and lets a fight go ahead again only once fight power has grown past 1.05 times that
 * stamp. The Add functions push a record. The IsBlocked functions look only at the first matching
 * record: they give 1 while the player is still too weak, and otherwise erase that record and give
 * 0, so a cleared record is gone for good.
 */
#include "engine/defeat_records.h"

#include <string>

#include "app/log_writer.h"

namespace engine {

namespace {

// Still too weak for a recorded loss at `recorded` fight power.
bool StillTooWeak(int32_t current, int32_t recorded) {
  // Example: a recorded 1000 sets a bar of 1050; a current 1050 is still too weak, while 1051 is
  // not. The 1e-7 slack counts an exact tie as too weak.
  return static_cast<double>(current) - static_cast<double>(recorded) * 1.05 <= 1e-7;
}

template <typename List, typename Match>
int TestAndRemove(session::GameSession& s, List& list, Match match) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!match(*it)) continue;
    if (StillTooWeak(s.player.fight_power, it->fight_power)) return 1;
    // Erasing invalidates `it`, so the loop must return straight after it; any later matching
    // records stay in the list.
    list.erase(it);
    app::LogLine(s, "[战斗]", "战力已提升5%以上，继续挑战");
    return 0;
  }
  return 0;
}

}  // namespace

int IsBlockedByDefeatRecord(session::GameSession& s, int32_t kind, int32_t id_a, int32_t id_b) {
  return TestAndRemove(s, s.defeats, [&](const session::DefeatRecord& e) {
    return e.kind == kind && ((id_a >= 0 && e.id_a == id_a) || (id_b >= 0 && e.id_b == id_b));
  });
}

void AddDefeatRecord(session::GameSession& s, int32_t kind, int32_t id_a, int32_t id_b) {
  s.defeats.push_back({kind, id_a, s.player.fight_power, id_b});
  app::LogLine(s, "[战斗]", "加入战败记录，等战力提升5%后再战");
}

int IsBlockedByRobDefeatRecord(session::GameSession& s, std::string_view kind, int64_t ship_id) {
  return TestAndRemove(s, s.rob_defeats, [&](const session::RobDefeatRecord& e) {
    return e.kind == kind && e.ship_id == ship_id;
  });
}

void AddRobDefeatRecord(session::GameSession& s, std::string_view kind, int64_t ship_id) {
  s.rob_defeats.push_back({std::string(kind), s.player.fight_power, ship_id});
  app::LogLine(s, "[战斗]", "加入战败记录，等战力提升5%后再战");
}

}  // namespace engine
