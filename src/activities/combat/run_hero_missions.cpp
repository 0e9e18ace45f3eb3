/*
 * Runs the challenge missions for one session pass. RunHeroMissions checks the gate, may have a
 * Run sweep sets, and then has it push toward the next mission unless the sweep reports the
 * session gone. Run holds only the session and the battle type. Every step asks the server through
 * request helpers whose answers land in s_.responses, mainly in set_infos and the shared slot
 * shared_answer2. Each reader clears that slot before its own request and reads it right after. A
 * false CanGoOn after any request ends the whole pass at once.
 */
#include "activities/combat/run_hero_missions.h"

#include <string>

#include "activities/chores/time_reached.h"
#include "activities/combat/challenge_missions.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[英雄副本]";
constexpr const char* kMissions = "ChallengeMissionList";
constexpr const char* kSets = "ChallengeMissionSetList";
constexpr int kTriesOnTheNext = 3;
constexpr double kFullStars = 3;
constexpr int32_t kAllAwardsTaken = 3;
// Lets a star count read as 2.9999999 still pass Push's full-star test, since 3 - 1e-7 =
// 2.9999999.
constexpr double kSlack = 1e-7;

bool Has(const protocol::JsonValue& v, std::string_view member) {
  return protocol::JsonHasMember(v, member) != 0;
}

int32_t SetFlag(int32_t set) { return handlers::GameDataInt(kSets, set, 5); }

std::string MissionName(int32_t mission) { return handlers::GameDataText(kMissions, mission, 9); }

bool GateOpen(const session::GameSession& s) {
  if (!engine::FeatureUnlocked(s, "英雄关卡")) return false;
  if (engine::IsTimedEventDue(s) != 0) return false;
  if (s.state != 3) return false;
  if (!session::SettingBool(s.settings, "自动英雄副本推图")) return false;
  // With the timing setting off the gate opens at once; with it on, it opens only once the
  // configured time text is reached.
  return !session::SettingBool(s.settings, "英雄副本定时") ||
         chores::IsTimeReached(session::SettingText(s.settings, "英雄副本时间"));
}

// A mission won with three stars and every award taken: the set can be swept.
bool Mastered(const protocol::JsonValue& mission) {
  // Both values are read as reals and compared with NumbersEqual; one such mission is enough for
  // Sweep to sweep its whole set.
  return handlers::NumbersEqual(handlers::ReadReal(mission, "star"), kFullStars) &&
         handlers::NumbersEqual(handlers::ReadReal(mission, "taked_award"), kAllAwardsTaken);
}

class Run {
 public:
  explicit Run(session::GameSession& s)
      : s_(s), kind_(handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_CHALLENGE"))) {}

  // False when the session can no longer go on.
  bool Sweep() {
    // Clearing set_infos first means a failed request leaves no "sets" from an earlier answer, so
    // the walk sees an empty array rather than stale sets.
    protocol::JsonParse(s_.responses.set_infos, "{}");
    RequestChallengeSetInfos(s_);
    if (!CanGoOn(s_)) return false;
    const protocol::JsonValue sets = protocol::JsonGetMember(s_.responses.set_infos, "sets");
    const int32_t from = session::SettingInt(s_.settings, "英雄开始副本");
    const int count = protocol::JsonArrayLength(sets);
    for (int i = 0; i < count; ++i) {
      const int32_t set = handlers::ReadInt(protocol::JsonArrayElement(sets, i), "mission_set_id");
      // Skips sets below the user's start setting and those whose set-list flag is not 1; a set id
      // equal to the start setting is included.
      if (set < from || SetFlag(set) != 1) continue;
      const protocol::JsonValue datas = MissionInfos(set);
      if (!CanGoOn(s_)) return false;
      const int missions = protocol::JsonArrayLength(datas);
      for (int j = 0; j < missions; ++j) {
        if (!Mastered(protocol::JsonArrayElement(datas, j))) continue;
        app::LogLine(s_, kTag, "扫荡：" + handlers::GameDataText(kSets, set, 2));
        RequestChallengeAuto(s_, set);
        if (!CanGoOn(s_)) return false;
        // One sweep request per set is enough, so the mission walk stops at the first mastered
        // mission.
        break;
      }
    }
    // Set only after the whole walk; an early false return leaves it 0, so the next pass sweeps
    // again.
    s_.run_state.hero_missions_done = 1;
    return true;
  }

  // The listed missions short of three stars, then the next one.
  void Push() {
    // A set-info answer that already carries total_star, such as Sweep's, is reused; otherwise it
    // is fetched fresh.
    if (!Has(s_.responses.set_infos, "total_star")) {
      protocol::JsonParse(s_.responses.set_infos, "{}");
      RequestChallengeSetInfos(s_);
      if (!CanGoOn(s_)) return;
    }
    int32_t set = 0;
    int32_t last = 0;
    int32_t next = 0;
    if (!Target(set, last, next) || Blocked(next)) return;
    // Held: the fights below take their turns with other answers in the shared slot.
    const protocol::JsonValue datas = MissionInfos(set);
    // The datas check on the slot itself catches a request that came back without an answer,
    // because MissionInfos cleared the slot to {} first.
    if (!CanGoOn(s_) || !Has(s_.responses.shared_answer2, "datas")) return;

    bool listed = false;
    const int count = protocol::JsonArrayLength(datas);
    for (int i = 0; i < count; ++i) {
      const protocol::JsonValue mission = protocol::JsonArrayElement(datas, i);
      const int32_t id = handlers::ReadInt(mission, "mission_id");
      // Set before the star test, so a target already at three stars still counts as listed.
      if (handlers::NumbersEqual(handlers::ReadReal(mission, "mission_id"), next)) listed = true;
      if (handlers::ReadReal(mission, "star") >= kFullStars - kSlack) continue;
      if (!Listed(id, handlers::ReadInt(mission, "taked_award"))) return;
    }
    const double last_listed =
        handlers::ReadReal(protocol::JsonArrayElement(datas, count - 1), "mission_id");
    // The target is already in the list, or the list ends at a mission other than the set's
    // last_mission_id. Either way the set info is refetched and the new fight is left for a later
    // pass.
    if (listed || (count > 0 && !handlers::NumbersEqual(last_listed, last))) {
      RequestChallengeSetInfos(s_);
      return;
    }
    // Reached only when the target is not yet listed and the list ends at last, or is empty.
    Next(next);
  }

 private:
  bool Blocked(int32_t mission) {
    return engine::IsBlockedByDefeatRecord(s_, kind_, -1, mission) != 0;
  }

  protocol::JsonValue MissionInfos(int32_t set) {
    // The reset lets Push tell a missing answer from an empty list.
    protocol::JsonParse(s_.responses.shared_answer2, "{}");
    RequestChallengeMissionInfos(s_, set);
    return protocol::JsonGetMember(s_.responses.shared_answer2, "datas");
  }

  // The current set and the next mission from the set infos; false when that mission
  // is held back or beyond the missions the player has passed.
  bool Target(int32_t& set, int32_t& last, int32_t& next) {
    const protocol::JsonValue sets = protocol::JsonGetMember(s_.responses.set_infos, "sets");
    const int count = protocol::JsonArrayLength(sets);
    if (count == 0) {
      // With no sets yet, the first enabled set's first mission is chosen, and the passed-mission
      // limit below is not checked.
      set = FirstEnabledChallengeSet();
      next = FirstOf(set);
      return true;
    }
    const protocol::JsonValue newest = protocol::JsonArrayElement(sets, count - 1);
    last = handlers::ReadInt(newest, "last_mission_id");
    set = handlers::ReadInt(newest, "mission_set_id");
    // A nonzero flag with a recorded last mission moves on to the mission after it. The set is
    // then re-read from that mission's row, so the target may lie in the following set.
    if (SetFlag(set) != 0 && last != 0) {
      next = FindNextChallengeMission(last);
      set = handlers::GameDataInt(kMissions, next, 1);
    } else {
      next = FindFirstChallengeMission(set);
    }
    // The set found above may have flag 0 (logged as not open); the first enabled set is then
    // used, and a defeat record on its first mission stops the push.
    if (SetFlag(set) == 0) {
      app::LogLine(s_, kTag,
                   "副本ID=" + std::to_string(set) + "-" + std::to_string(next) +
                       "未开启，自动选择开启的第一个");
      set = FirstEnabledChallengeSet();
      next = FirstOf(set);
      if (Blocked(next)) return false;
    }
    // Column 2 of the mission's row must not exceed mission_passed_max_key; e.g. a value of 120
    // with 118 passed returns false.
    return handlers::GameDataInt(kMissions, next, 2) <= s_.player.mission_passed_max_key;
  }

  static int32_t FirstOf(int32_t set) {
    const int32_t first = FindFirstChallengeMission(set);
    return first < 1 ? 1 : first;
  }

  // Fights a listed mission once; false when the session can no longer go on.
  bool Listed(int32_t mission, int32_t taken) {
    RequestChallengeFight(s_, mission);
    if (!CanGoOn(s_)) return false;
    app::LogLine(s_, kTag, "挑战：" + MissionName(mission));
    engine::RunBattle(s_, kind_, mission);
    const int status = s_.battle.status;
    if (!CanGoOn(s_)) return false;
    // Stars and awards are asked for only after status 1. `taken` passes on the awards already
    // taken.
    if (status == 1) {
      const int stars = AskChallengeStars(s_);
      if (!CanGoOn(s_)) return false;
      TakeChallengeAwards(s_, mission, stars, taken);
      if (!CanGoOn(s_)) return false;
    }
    engine::RequestTownEnter(s_, s_.player.town_id);
    return CanGoOn(s_);
  }

  // The next mission, fought again after each loss, three times at most.
  void Next(int32_t mission) {
    RequestChallengeFight(s_, mission);
    if (!CanGoOn(s_)) return;
    app::LogLine(s_, kTag, "挑战：" + MissionName(mission));
    int status = 0;
    // Status 1 stops once stars are handled, status 2 fights again, and any other status stops.
    // E.g. 2, 2, 1 wins on the third fight; 2, 2, 2 leaves status 2.
    for (int i = 0; i < kTriesOnTheNext; ++i) {
      engine::RunBattle(s_, kind_, mission);
      status = s_.battle.status;
      if (!CanGoOn(s_)) return;
      if (status == 1) {
        const int stars = AskChallengeStars(s_);
        if (!CanGoOn(s_)) return;
        // Awards are taken only for at least one star, with 0 awards already taken.
        if (stars >= 1) {
          app::LogLine(s_, kTag, "获得" + std::to_string(stars) + "星");
          TakeChallengeAwards(s_, mission, stars, 0);
          if (!CanGoOn(s_)) return;
        }
        break;
      }
      if (status != 2) break;
    }
    // Only a final status of 2, i.e. three losses, leaves a defeat record, which Blocked reads in
    // later passes.
    if (status == 2) engine::AddDefeatRecord(s_, kind_, -1, mission);
    engine::RequestTownEnter(s_, s_.player.town_id);
    if (!CanGoOn(s_)) return;
    // Refetched so the next pass's Target reads last_mission_id from a fresh answer.
    RequestChallengeSetInfos(s_);
  }

  session::GameSession& s_;
  const int32_t kind_;
};

}  // namespace

void RunHeroMissions(std::shared_ptr<session::GameSession>& current) {
  // The local copy keeps the session alive for the whole pass even if `current` is reset
  // meanwhile.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (!GateOpen(s)) return;
  Run run(s);
  // The sweep needs its setting on and the done flag still 0. A false from Sweep skips Push; a
  // finished or skipped sweep goes on to Push.
  if (session::SettingBool(s.settings, "英雄副本扫荡") && s.run_state.hero_missions_done == 0 &&
      !run.Sweep()) {
    return;
  }
  run.Push();
}

}  // namespace combat
