/*
 * Accepts side quests the player can take, holding at most ten. It loads the held list if absent
 * and fetches the awarded list into the second shared answer. It then scans the side-quest table
 * in order for quests within the player's town reach and level whose mission gate and prerequisite
 * are met and that are neither held nor awarded. Each one is received in its own town, entered
 * first, and the held list is fetched again after any acceptance.
 */
#include "activities/chores/accept_side_quests.h"

#include <set>
#include <string>
#include <vector>

#include "activities/chores/game_data_value.h"
#include "activities/chores/side_quest_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace chores {

namespace {

// Most side quests held at once; nothing is accepted at or past this count.
constexpr int kHeldLimit = 10;

struct Candidate {
  int32_t id = 0;
  int32_t town = 0;
  std::string name;
};

// Column read as a double for the town and level checks, which allow 1e-7 of slack.
double Real(const protocol::JsonValue& row, int column) {
  return protocol::JsonAsDouble(protocol::JsonArrayElement(row, column));
}
int32_t Int(const protocol::JsonValue& row, int column) {
  return handlers::AsInt(protocol::JsonArrayElement(row, column));
}

// Whether id is among the held entries, matched by their side_quest_id as numbers.
bool Held(const protocol::JsonValue& held, int32_t id) {
  const int n = protocol::JsonArrayLength(held);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(held, i);
    if (handlers::NumbersEqual(handlers::ReadReal(entry, "side_quest_id"), id)) return true;
  }
  return false;
}

std::vector<Candidate> FindCandidates(const session::GameSession& s,
                                      const std::set<int32_t>& awarded) {
  // Farthest town reachable, from the TownList row of the player's town key; below 1, only the
  // current town counts.
  int32_t reach = FindGameDataValue("TownList", s.player.town_key, 1, 0);
  if (reach < 1) reach = s.player.town_id;
  const protocol::JsonValue held = protocol::JsonGetMember(s.responses.side_quests, "side_quests");
  std::vector<Candidate> candidates;
  handlers::ForEachGameDataRow("SideQuestList", [&](const protocol::JsonValue& row) {
    // The table lists the quests by town and level: the first out of reach ends it.
    if (Real(row, 1) - reach > 1e-7 || Real(row, 4) - s.player.level > 1e-7) return true;
    const int32_t id = Int(row, 0);
    const int32_t mission = Int(row, 7);
    // A quest tied to a mission is skipped while that mission's column 2 exceeds the highest
    // mission passed.
    if (mission > 0 && protocol::JsonAsDouble(protocol::JsonArrayElement(
                           handlers::GameDataRow("MissionList", mission), 2)) -
                               s.player.mission_passed_max_key >
                           1e-7) {
      return false;
    }
    if (Held(held, id) || awarded.contains(id)) return false;
    // Column 17 names a prerequisite quest, which must already be awarded.
    const int32_t pre = Int(row, 17);
    if (pre != 0 && !awarded.contains(pre)) return false;
    candidates.push_back({id, Int(row, 1), handlers::AsText(protocol::JsonArrayElement(row, 2))});
    return false;
  });
  return candidates;
}

}  // namespace

void AcceptSideQuests(session::GameSession& s) {
  if (!protocol::JsonHasMember(s.responses.side_quests, "side_quests")) {
    RequestSideQuestGetNoAwardSideQuestList(s);
    if (!events::CanGoOn(s)) return;
  }
  int held =
      protocol::JsonArrayLength(protocol::JsonGetMember(s.responses.side_quests, "side_quests"));
  if (held >= kHeldLimit) return;

  // Both answers are cleared so the side_quests check below sees only this request's answer.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  protocol::JsonParse(s.responses.shared_answer2, "{}");
  RequestSideQuestGetAllAwardedSideQuestList(s);
  if (!events::CanGoOn(s)) return;
  const protocol::JsonValue answer = s.responses.shared_answer2;
  if (!protocol::JsonHasMember(answer, "side_quests")) return;
  std::set<int32_t> awarded;
  const protocol::JsonValue list = protocol::JsonGetMember(answer, "side_quests");
  const int n = protocol::JsonArrayLength(list);
  for (int i = 0; i < n; ++i) {
    awarded.insert(handlers::ReadInt(protocol::JsonArrayElement(list, i), "side_quest_id"));
  }

  bool accepted = false;
  for (const Candidate& c : FindCandidates(s, awarded)) {
    if (s.player.town_id != c.town) {
      // Received all the same when the town does not answer.
      engine::RequestTownEnter(s, c.town);
      if (!events::CanGoOn(s)) return;
    }
    // Cleared so that a receive left unanswered stops the loop instead of counting as accepted.
    s.responses.answered = 0;
    app::LogLine(s, "[支线任务]", "接收任务：" + c.name);
    RequestSideQuestReceiveSideQuest(s, c.id);
    if (!events::CanGoOn(s)) return;
    if (s.responses.answered == 0) break;
    accepted = true;
    if (++held >= kHeldLimit) break;
  }
  // Set even when nothing was accepted or the loop stopped early.
  s.run_state.side_quests_done = 1;
  if (accepted) RequestSideQuestGetNoAwardSideQuestList(s);
}

}  // namespace chores
