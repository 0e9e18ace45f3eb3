/*
 * Works the player's side quests for one pass. RunSideQuests makes sure a list exists, accepting
 * new quests when it is empty and the done flag is 0, then copies the list and walks it from the
 * end. An entry in state 1 gets one piece of Work chosen by its kind, and one in state 2 is handed
 * in by HandIn. Each returns an Outcome: kEndNow stops the pass at once and kProgress marks it.
 * The walk reads only its copy, while HandIn edits the live list. The pass ends with a fresh list
 * request.
 */
#include "activities/combat/run_side_quests.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "activities/chores/accept_side_quests.h"
#include "activities/chores/side_quest_requests.h"
#include "activities/combat/challenge_missions.h"
#include "activities/combat/execute_city_mission.h"
#include "activities/combat/fight_quest_bounty.h"
#include "activities/combat/mission_lookups.h"
#include "activities/combat/quest_item_requests.h"
#include "activities/combat/side_quest_items.h"
#include "activities/combat/side_quest_kinds.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "road/current_session.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[支线任务]";
constexpr int64_t kStaminaPerRun = 5;
constexpr int64_t kMostRuns = 6;

bool GateOpen(const session::GameSession& s) {
  return s.state == 3 && engine::IsTimedEventDue(s) == 0 &&
         session::SettingBool(s.settings, "自动支线任务");
}

struct Entry {
  int32_t id = 0;
  int32_t value = 0;
  // 1 marks a quest to work and 2 one to hand in; the walk skips other states.
  int32_t state = 0;
};

protocol::JsonValue LiveList(const session::GameSession& s) {
  return protocol::JsonGetMember(s.responses.side_quests, "side_quests");
}

// The list as it stands now; answers may replace it while the walk goes on.
std::vector<Entry> TakeList(const session::GameSession& s) {
  const protocol::JsonValue list = LiveList(s);
  const int n = protocol::JsonArrayLength(list);
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue e = protocol::JsonArrayElement(list, i);
    entries.push_back({handlers::ReadInt(e, "side_quest_id"), handlers::ReadInt(e, "value"),
                       handlers::ReadInt(e, "state")});
  }
  return entries;
}

// Removes a handed-in quest from the live list, by its id.
void DropFromList(session::GameSession& s, int32_t id) {
  protocol::JsonValue list = LiveList(s);
  const int n = protocol::JsonArrayLength(list);
  for (int i = 0; i < n; ++i) {
    if (handlers::ReadInt(protocol::JsonArrayElement(list, i), "side_quest_id") == id) {
      protocol::JsonArrayDelete(list, i);
      return;
    }
  }
}

struct Quest {
  Entry entry;
  protocol::JsonValue row;
  int32_t kind = 0;
  int32_t town = 0;
  std::string name;
  int32_t target = 0;

  int32_t Column(int column) const {
    return handlers::AsInt(protocol::JsonArrayElement(row, column));
  }
};

enum class Outcome { kNext, kProgress, kEndNow };

// A piece of work's result: 1 progress, -1 the routine ends at once.
Outcome OutcomeOf(int result) {
  if (result == 1) return Outcome::kProgress;
  // Any other result, 0 included, moves on to the next entry.
  return result == -1 ? Outcome::kEndNow : Outcome::kNext;
}

// Mission runs toward the target; `done` is the progress counted so far.
Outcome RunMissions(session::GameSession& s, const Quest& q, int64_t per_run, int64_t done) {
  const int32_t mission = q.Column(7);
  const int32_t kind = handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_MISSION"));
  // A missing mission, a running sweep countdown or a defeat record ends the whole pass, not just
  // this quest.
  if (mission < 1 || s.timers.sweep_countdown > 0 ||
      engine::IsBlockedByDefeatRecord(s, kind, -1, mission) != 0) {
    return Outcome::kEndNow;
  }
  // With no count per run, a sixth of the target is used, floored; e.g. target 20 gives 3, while
  // target 5 gives 0 and the quest is skipped.
  if (per_run == 0) per_run = static_cast<int64_t>(std::floor(q.target / 6.0));
  if (per_run <= 0) return Outcome::kNext;
  const int64_t remaining = int64_t{q.target} - done;
  // Rounded up: target 20, done 6, per_run 3 gives 14 / 3, floored to 4, and the remainder 2 adds
  // one, so 5 runs. A target already met gives 0 or fewer.
  int64_t runs = static_cast<int64_t>(std::floor(static_cast<double>(remaining) / per_run));
  if (std::fmod(static_cast<double>(remaining), static_cast<double>(per_run)) > 1e-7) ++runs;
  // Capped by stamina at 5 a run (12 stamina allows 2), then by kMostRuns.
  const int64_t cap = (int64_t{s.player.physical} + s.player.extra_physical) / kStaminaPerRun;
  runs = std::min(runs, cap);
  if (runs < 1) return Outcome::kNext;
  runs = std::min(runs, kMostRuns);
  app::LogLine(s, kTag, "执行任务：" + q.name);
  const int won = ExecuteCityMission(s, mission, static_cast<int32_t>(runs), true);
  return won == 1 ? Outcome::kProgress : Outcome::kNext;
}

Outcome Work(session::GameSession& s, const Quest& q) {
  int32_t held = 0;
  switch (q.kind) {
    case kEnemyQuest:
      return RunMissions(s, q, CountMissionEnemies(q.Column(7), q.Column(8)), q.entry.value);
    case kGetItemQuest:
      // A successful turn-in is progress at once. Otherwise `held`, as TurnInSideQuest left it,
      // becomes the progress counted toward the target.
      if (TurnInSideQuest(s, q.entry.id, held) == 1) return Outcome::kProgress;
      if (!CanGoOn(s)) return Outcome::kNext;
      return RunMissions(s, q, MissionDropsPerRun(q.Column(7), q.Column(9)), held);
    case kMakeItemQuest:
      if (TurnInSideQuest(s, q.entry.id, held) == 1) return Outcome::kProgress;
      if (!CanGoOn(s)) return Outcome::kNext;
      // Items are made for the shortfall, target minus value; the quest still reports kNext,
      // leaving the turn-in to a later pass.
      if (MakeQuestItem(s, q.Column(9), static_cast<int32_t>(int64_t{q.target} - q.entry.value)) ==
          1) {
        app::LogLine(s, kTag, "执行任务：" + q.name);
      }
      return Outcome::kNext;
    case kStrengthenItemQuest:
      return OutcomeOf(StrengthenQuestItem(s, q.entry.id, q.entry.value));
    case kRewardQuest:
      return OutcomeOf(FightQuestBounty(s, q.Column(12), q.name));
    case kChallengeQuest:
      return OutcomeOf(RunQuestChallengeMission(s, q.Column(13)));
    default:
      return Outcome::kNext;
  }
}

// The first item of the quest's type strengthened to its level, handed in as one.
void HandInStrengthened(session::GameSession& s, const Quest& q) {
  // Column 11 of the quest row is compared with column 1 of each item's ItemList row.
  const double type = protocol::JsonAsDouble(protocol::JsonArrayElement(q.row, 11));
  for (const session::ItemEntry& e : s.items) {
    const double item_type = protocol::JsonAsDouble(
        protocol::JsonArrayElement(handlers::GameDataRow("ItemList", e.item_id), 1));
    if (handlers::NumbersEqual(item_type, type) && e.strengthen_level >= q.target) {
      // The first fitting item is handed in by bag position; e.g. pos 7 sends [{"pos":7,"num":1}].
      // With no fit, no request is sent.
      RequestReceiveSideQuestAward(s, q.entry.id,
                                   "[{\"pos\":" + std::to_string(e.pos) + ",\"num\":1}]");
      return;
    }
  }
}

Outcome HandIn(session::GameSession& s, const Quest& q) {
  s.run_state.side_quests_done = 0;
  // The town is entered when the player is elsewhere or not in a town.
  if (s.player.town_id != q.town || s.run_state.in_town == 0) {
    engine::RequestTownEnter(s, q.town);
    if (!CanGoOn(s)) return Outcome::kNext;
  }
  app::LogLine(s, kTag, "完成任务：" + q.name);
  // Reset so that only an answer to this hand-in's request counts below.
  s.responses.answered = 0;
  bool progress = false;
  int32_t held = 0;
  switch (q.kind) {
    case kNpcQuest:
    case kEnemyQuest:
    case kRewardQuest:
    case kChallengeQuest:
      RequestReceiveSideQuestAward(s, q.entry.id, "[]");
      break;
    case kGetItemQuest:
    case kMakeItemQuest:
      progress = TurnInSideQuest(s, q.entry.id, held) == 1;
      break;
    case kStrengthenItemQuest:
      HandInStrengthened(s, q);
      break;
    default:
      break;
  }
  // Any answer drops the quest from the live list and counts as progress, whatever the kind.
  if (s.responses.answered != 0) {
    DropFromList(s, q.entry.id);
    progress = true;
  }
  return progress ? Outcome::kProgress : Outcome::kNext;
}

}  // namespace

void RunSideQuests(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (!GateOpen(s)) return;

  if (protocol::JsonHasMember(s.responses.side_quests, "side_quests") == 0) {
    chores::RequestSideQuestGetNoAwardSideQuestList(s);
    if (!CanGoOn(s)) return;
  }
  // Quests are accepted only when the list is empty and the done flag is 0. HandIn zeroes that
  // flag, so a list emptied by hand-ins leads to acceptance again.
  if (protocol::JsonArrayLength(LiveList(s)) == 0 && s.run_state.side_quests_done == 0) {
    chores::AcceptSideQuests(s);
    if (!CanGoOn(s)) return;
  }
  const std::vector<Entry> entries = TakeList(s);
  bool progress = false;
  // From the last entry to the first, as the game's client walks it.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    // A session replaced meanwhile ends the pass without the closing refresh.
    if (!session::IsCurrentSession(s)) return;
    // The user's 停止挂机 (during a sweep's wait, say) ends the walk as a lost link does.
    if (s.state != 3 || engine::IsTimedEventDue(s) != 0) break;
    Quest q;
    q.entry = *it;
    q.row = handlers::GameDataRow("SideQuestList", it->id);
    // A quest without a row has no kind, town or target.
    if (protocol::JsonGetType(q.row) != protocol::kJsonArray) continue;
    q.kind = q.Column(5);
    q.town = q.Column(1);
    q.name = handlers::AsText(protocol::JsonArrayElement(q.row, 2));
    q.target = q.Column(14);
    Outcome outcome = Outcome::kNext;
    if (it->state == 1) {
      outcome = Work(s, q);
    } else if (it->state == 2) {
      outcome = HandIn(s, q);
    }
    // kEndNow returns before the closing list request, while a break from the state check above
    // still reaches it.
    if (outcome == Outcome::kEndNow) return;
    if (outcome == Outcome::kProgress) progress = true;
  }
  if (!session::IsCurrentSession(s)) return;
  // Fetched fresh so the next pass works from the server's list after the hand-ins.
  chores::RequestSideQuestGetNoAwardSideQuestList(s);
  // Progress zeroes the done flag, letting a later pass accept quests once the list is empty.
  if (progress) s.run_state.side_quests_done = 0;
}

}  // namespace combat
