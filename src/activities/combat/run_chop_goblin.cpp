/*
 * Hunts the goblin offered on the chop-goblin panel for one session. RunChopGoblin checks the
 * session state, the unlock, the settings, the counters and the countdown, sends a keep-alive and
 * enters town when needed. Hunt then reads the panel, claims the quest and goblin awards that are
 * due, and lets Qualifies decide whether to fight. For a purple-gold goblin, InviteFriend can
 * invite an online friend and wait for the acceptance before the formation check and the battle.
 * Every request is followed by CanGoOn, and answers come back through the session's shared
 * response fields, so each step resets them before it asks.
 */
#include "activities/combat/run_chop_goblin.h"

#include "activities/combat/chop_goblin_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "engine/formation.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/chop_goblin_handlers.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "link/keep_alive.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[斩妖]";
// Together with kAcceptStepMs, this bounds the wait for an accepted invitation to 300 steps of 100
// ms, about 30 seconds.
constexpr int kAcceptSteps = 300;
constexpr int kAcceptStepMs = 100;

bool On(const session::GameSession& s, std::string_view key) {
  return session::SettingBool(s.settings, key);
}

// With neither filter setting on, every goblin qualifies. Otherwise either filter may pass it: the
// quest filter when column 2 of the goblin's ChopGoblinList row equals column 2 of the quest's
// ChopGoblinQuestList row, and the purple-gold filter when the goblin's purple gold is at least 1.
bool Qualifies(const session::GameSession& s, int64_t goblin, int32_t purple_gold, int64_t quest) {
  const bool for_quest = On(s, "斩妖任务");
  const bool for_purple_gold = On(s, "斩妖紫金");
  if (!for_quest && !for_purple_gold) return true;
  if (for_quest && handlers::GameDataInt("ChopGoblinList", goblin, 2) ==
                       handlers::GameDataInt("ChopGoblinQuestList", quest, 2)) {
    return true;
  }
  return for_purple_gold && purple_gold >= 1;
}

// The friend's key is the whole 64-bit pid: the setting holds 64 bits, and a pid cut to
// its last ten digits would not fit in 32. False when the session can no longer go on.
bool InviteFriend(session::GameSession& s) {
  // The acceptance wait below stops as soon as result turns nonzero, so result must start at 0
  // here.
  s.responses.result = 0;
  // The slot is emptied first so that an unanswered friend-list request leaves no stale friends to
  // walk.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestFriendGetFriendOnlineList(s);
  if (!CanGoOn(s)) return false;
  // A wanted id of 0 means no particular friend, so the first online friend is invited.
  const int64_t wanted = session::SettingInt64(s.settings, "斩妖好友ID");
  const protocol::JsonValue friends = protocol::JsonGetMember(s.responses.shared_answer, "friends");
  const int n = protocol::JsonArrayLength(friends);
  int invited = 0;
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue one = protocol::JsonArrayElement(friends, i);
    if (!handlers::ReadTruth(one, "online", 1)) continue;
    const int64_t pid = handlers::ReadInt64(one, "pid");
    if (wanted != 0 && pid != wanted) continue;
    if (wanted != 0) app::LogLine(s, kTag, "邀请:");
    s.responses.answered = 0;
    RequestChopGoblinChopGoblinInvite(s, pid);
    if (!CanGoOn(s)) return false;
    // Only one invitation is sent. If the invite request got no answer, invited stays 0 and the
    // wait is skipped.
    invited = s.responses.answered;
    break;
  }
  if (invited == 0) return true;
  app::LogLine(s, kTag, "等待邀请接受");
  for (int step = 0; step < kAcceptSteps && s.responses.result == 0; ++step) {
    if (!events::WaitStep(s, kAcceptStepMs)) return false;
  }
  // A wait that runs out still returns true, so the fight goes ahead without the friend.
  return true;
}

// From the panel on; false when the session can no longer go on (no panel to close).
bool Hunt(session::GameSession& s) {
  protocol::JsonParse(s.responses.shared_answer, "{}");
  handlers::RequestChopGoblinGetChopGoblinInfo(s);
  if (!CanGoOn(s)) return false;
  // No fights are left, but the result is still true so that the caller closes the panel.
  if (s.counters.chop_goblin_times <= 0) return true;
  // Read now: an invitation fought after this routine's battle shows its own goblin.
  const int64_t goblin = s.responses.chop_goblin_id;
  const int64_t quest = handlers::ReadInt64(s.responses.shared_answer, "goblin_quest_id");
  if (handlers::ReadTruth(s.responses.shared_answer, "goblin_quest_status", 2)) {
    RequestChopGoblinGoblinQuestAward(s);
    if (!CanGoOn(s)) return false;
  }
  // A goblin_state of 1 claims the current goblin's award first. Any nonzero state then skips the
  // fight at the check below.
  if (s.run_state.goblin_state == 1) {
    RequestChopGoblinChopGoblinAward(s, goblin);
    if (!CanGoOn(s)) return false;
  }
  const int32_t purple_gold = handlers::GameDataInt("ChopGoblinList", goblin, 1);
  if (s.run_state.goblin_state != 0 || !Qualifies(s, goblin, purple_gold, quest)) return true;
  if (purple_gold >= 1 && On(s, "斩妖邀请好友") && !InviteFriend(s)) return false;

  engine::CheckFormation(s, "斩妖");
  if (!CanGoOn(s)) return false;
  // The -1 marks that no battle has started yet. If the start request leaves it unchanged, the
  // routine ends with true, which still closes the panel.
  s.battle.position = -1;
  app::LogLine(s, kTag, "挑战");
  RequestChopGoblinStartBattle(s);
  if (!CanGoOn(s)) return false;
  if (s.battle.position == -1) return true;
  engine::RequestStartReady(s, 0, 0);
  if (!CanGoOn(s)) return false;
  engine::RunBattle(s, 0, 0, true);
  if (!CanGoOn(s)) return false;
  // Only a won battle (status 1) goes on to choose the goblin and claim its award.
  if (s.battle.status != 1) return true;
  handlers::RequestChopGoblinChoiceGoblin(s, goblin);
  if (!CanGoOn(s)) return false;
  RequestChopGoblinChopGoblinAward(s, goblin);
  return CanGoOn(s);
}

}  // namespace

void RunChopGoblin(std::shared_ptr<session::GameSession>& current) {
  // The local copy keeps the session alive for the whole run, even if current is reset meanwhile.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "斩妖")) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  if (!On(s, "自动斩妖") || s.counters.chop_goblin_times <= 0) return;
  // A running countdown together with a nonzero goblin state holds this pass back.
  if (s.timers.goblin_countdown > 0 && s.run_state.goblin_state != 0) return;

  protocol::SendKeepAlive(s);
  if (!CanGoOn(s)) return;
  if (s.run_state.in_town == 0) {
    engine::RequestTownEnter(s, s.player.town_id);
    if (!CanGoOn(s)) return;
  }
  if (!Hunt(s)) return;
  // The panel is closed only when Hunt returns true. A false result means the session can no
  // longer go on.
  RequestChopGoblinClosePanel(s);
}

}  // namespace combat
