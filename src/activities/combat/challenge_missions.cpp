/*
 * Runs one step of a side quest's hero challenge: thin Challenge request wrappers, lookups over
 * ChallengeMissionList in the program's data tables, and RunQuestChallengeMission tying them
 * together. That routine reads the open sets into set_infos and the chosen set's missions into the
 * second shared slot, picks a mission from them, fights it, and after a win reads the stars and
 * claims the untaken awards. Each CanGoOn check that fails ends it, with 0 before the fight and
 * the win flag after.
 */
#include "activities/combat/challenge_missions.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "activities/chores/game_data_value.h"
#include "activities/events/event_frame.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/practice_requests.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[英雄副本]";
constexpr const char* kMissions = "ChallengeMissionList";
constexpr const char* kSets = "ChallengeMissionSetList";
constexpr int kMaxStars = 3;

int Send(session::GameSession& s, const char* action, const std::string& params = "{}") {
  return protocol::SendRequestAndWait(s, "Challenge", action, params) != 0 ? 1 : 0;
}

// from_chars leaves value at 0 when the key has no leading digits or overflows int32, so such keys
// read as 0.
int32_t KeyNumber(const std::string& key) {
  int32_t value = 0;
  std::from_chars(key.data(), key.data() + key.size(), value);
  return value;
}

bool Has(const protocol::JsonValue& v, std::string_view member) {
  return protocol::JsonHasMember(v, member) != 0;
}

// The entry of a list whose member equals `id`; empty when none does.
protocol::JsonValue EntryOf(const protocol::JsonValue& list, std::string_view member, int32_t id) {
  const int n = protocol::JsonArrayLength(list);
  for (int i = 0; i < n; ++i) {
    protocol::JsonValue entry = protocol::JsonArrayElement(list, i);
    // NumbersEqual on the member read as a real lets 12.0 match 12; the first matching entry wins.
    if (handlers::NumbersEqual(handlers::ReadReal(entry, member), id)) return entry;
  }
  return {};
}

protocol::JsonValue LastEntry(const protocol::JsonValue& list) {
  // Both callers check that the list holds at least one entry first.
  return protocol::JsonArrayElement(list, protocol::JsonArrayLength(list) - 1);
}

}  // namespace

int RequestChallengeSetInfos(session::GameSession& s) { return Send(s, "Get_set_infos"); }

int RequestChallengeMissionInfos(session::GameSession& s, int32_t set_id) {
  return Send(s, "Get_mission_infos", handlers::RequestParams({{"mission_set_id", set_id}}));
}

int RequestChallengeFight(session::GameSession& s, int32_t mission_id) {
  return Send(s, "Enter", handlers::RequestParams({{"mission_id", mission_id}}));
}

int RequestChallengeStar(session::GameSession& s) { return Send(s, "Get_star"); }

int RequestChallengeAwards(session::GameSession& s, int32_t mission_id, int32_t star) {
  return Send(s, "Get_awards",
              handlers::RequestParams({{"mission_id", mission_id}, {"star", star}}));
}

int32_t FindFirstChallengeMission(int32_t set_id) {
  const protocol::JsonValue rows =
      protocol::JsonGetMember(app::Program().data_tables.tables, kMissions);
  for (const std::string& key : protocol::JsonMemberNames(rows)) {
    const protocol::JsonValue row = protocol::JsonGetMember(rows, key);
    // Column 1 of a row holds its set; the first key in JsonMemberNames order with that set wins.
    if (handlers::NumbersEqual(protocol::JsonAsDouble(protocol::JsonArrayElement(row, 1)),
                               set_id)) {
      return KeyNumber(key);
    }
  }
  return 0;
}

int32_t FindNextChallengeMission(int32_t mission_id) {
  const protocol::JsonValue rows =
      protocol::JsonGetMember(app::Program().data_tables.tables, kMissions);
  bool found = false;
  for (const std::string& key : protocol::JsonMemberNames(rows)) {
    if (found) return KeyNumber(key);
    // found records whether the previous key was mission_id, so the key after it is returned.
    found = KeyNumber(key) == mission_id;
  }
  return 0;
}

int32_t FirstEnabledChallengeSet() {
  return std::max(chores::FindGameDataValue(kSets, 1, 5, 0), 0);
}

int AskChallengeStars(session::GameSession& s) {
  // Zeroed first so a lost Get_star answer reads as 0 stars, not a stale number; the clamp turns 5
  // into 3.
  s.responses.number = 0;
  RequestChallengeStar(s);
  return std::clamp(s.responses.number, 0, kMaxStars);
}

void TakeChallengeAwards(session::GameSession& s, int32_t mission_id, int stars, int32_t taken) {
  for (int j = 1; j <= stars && CanGoOn(s); ++j) {
    // With stars 3 and taken 5 (binary 101), only star 2 is requested.
    if ((taken & (1 << (j - 1))) == 0) RequestChallengeAwards(s, mission_id, j);
  }
}

int RunQuestChallengeMission(session::GameSession& s, int32_t mission_id) {
  if (engine::IsTimedEventDue(s) != 0 || s.timers.sweep_countdown > 0) return 0;
  int32_t set = handlers::GameDataInt(kMissions, mission_id, 1);
  // Reset to an empty object so a lost answer shows as a missing sets member rather than an older
  // reply; the same holds for the second slot below.
  protocol::JsonParse(s.responses.set_infos, "{}");
  RequestChallengeSetInfos(s);
  if (!CanGoOn(s) || !Has(s.responses.set_infos, "sets")) return 0;
  const protocol::JsonValue sets = protocol::JsonGetMember(s.responses.set_infos, "sets");
  const bool open =
      protocol::JsonGetType(EntryOf(sets, "mission_set_id", set)) != protocol::kJsonEmpty;
  protocol::JsonParse(s.responses.shared_answer2, "{}");
  if (!open) {
    // An unlisted set gives way to the last listed set, or to the first enabled one when none is
    // listed.
    set = protocol::JsonArrayLength(sets) > 0 ? handlers::ReadInt(LastEntry(sets), "mission_set_id")
                                              : FirstEnabledChallengeSet();
  }
  RequestChallengeMissionInfos(s, set);
  if (!CanGoOn(s) || !Has(s.responses.shared_answer2, "datas")) return 0;
  // Held: other answers may take the shared slot during the fight.
  const protocol::JsonValue datas = protocol::JsonGetMember(s.responses.shared_answer2, "datas");

  int32_t target = mission_id;
  int32_t taken = 0;
  const protocol::JsonValue listed = EntryOf(datas, "mission_id", mission_id);
  if (protocol::JsonGetType(listed) != protocol::kJsonEmpty) {
    taken = handlers::ReadInt(listed, "taked_award");
  } else {
    // With the mission not listed yet, an empty list starts at the set's first mission; otherwise
    // the mission after the last listed one is taken.
    target = protocol::JsonArrayLength(datas) == 0
                 ? FindFirstChallengeMission(set)
                 : FindNextChallengeMission(handlers::ReadInt(LastEntry(datas), "mission_id"));
    if (target < 1) return 0;
  }

  // Practice is ended before the fight while its status is 1.
  if (s.run_state.practice_status == 1) {
    handlers::RequestEndPractice(s);
    if (!CanGoOn(s)) return 0;
  }
  RequestChallengeFight(s, target);
  if (!CanGoOn(s)) return 0;
  app::LogLine(s, kTag, "挑战：" + handlers::GameDataText(kMissions, target, 9));
  engine::RunBattle(s, handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_CHALLENGE")),
                    target);
  if (!CanGoOn(s)) return 0;
  const int won = s.battle.status == 1 ? 1 : 0;
  if (won == 1) {
    const int stars = AskChallengeStars(s);
    // From here on, a stop still returns the win.
    if (!CanGoOn(s)) return won;
    TakeChallengeAwards(s, target, stars, taken);
    if (!CanGoOn(s)) return won;
  }
  engine::RequestTownEnter(s, s.player.town_id);
  if (!CanGoOn(s)) return won;
  events::WalkToTownPoint(s, s.player.town_id);
  return won;
}

}  // namespace combat
