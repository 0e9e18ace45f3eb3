/*
 * Robs convoy ships for a guild member during convoy hours. RunConvoyRobbing checks the unlock,
 * the setting, the robberies left and the countdown, then fetches the route once and holds it. If
 * the player is already robbing a ship, that robbery's end time becomes the countdown. Otherwise
 * it walks the ships in order: Candidate applies the user's filters and the defeat list, and Rob
 * checks the formation, asks to rob and runs the battle. A refused or lost robbery moves on to the
 * next ship, and a lost one is added to the defeat list under kDefeatKind so that later passes
 * skip it. A won battle, or one that never began, ends the walk.
 */
#include "activities/combat/run_convoy_robbing.h"

#include <string>

#include "activities/combat/convoy_requests.h"
#include "activities/combat/convoy_time.h"
#include "activities/combat/rob_filters.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/formation.h"
#include "engine/game_data_lookups.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[运镖]";
constexpr const char* kDefeatKind = "拦截运镖";
// Together with kPositionCheckMs, this bounds the wait for a battle position to 20 checks of 500
// ms, about 10 seconds.
constexpr int kPositionChecks = 20;
constexpr int kPositionCheckMs = 500;

bool Zero(const protocol::JsonValue& ship, std::string_view member) {
  return handlers::NumbersEqual(handlers::ReadReal(ship, member), 0);
}

// Whether a ship on the route may be attacked.
bool Candidate(session::GameSession& s, const protocol::JsonValue& ship) {
  const session::SettingsRecord& set = s.settings;
  const std::string nick = handlers::ReadText(ship, "nick");
  const std::string guild = handlers::ReadText(ship, "group_name");
  if (nick == s.player.nickname) return false;
  // Any nonzero robbing marker, or a recorded successful robber, means the ship is being robbed or
  // already was, so it is skipped.
  if (!Zero(ship, "rob_end_time") || !Zero(ship, "rob_back_pid") || !Zero(ship, "rob_back_cd") ||
      !handlers::ReadText(ship, "rob_succ_nick").empty()) {
    return false;
  }
  if (engine::IsBlockedByRobDefeatRecord(s, kDefeatKind, handlers::ReadInt64(ship, "id")) != 0) {
    return false;
  }
  if (session::SettingBool(set, "拦截排除本帮") && guild == s.group.group_name) return false;
  const int32_t level = handlers::ReadInt(ship, "level");
  // Both ends of the range are included. For example, with 拦截等级1 set to 30 and 拦截等级2 set to 50,
  // ship levels 30 through 50 pass.
  if (level < session::SettingInt(set, "拦截等级1") ||
      level > session::SettingInt(set, "拦截等级2")) {
    return false;
  }
  return RobShipTypeAllowed(set, handlers::ReadInt(ship, "ship_id")) && RobNameAllowed(set, nick) &&
         RobGuildAllowed(set, guild);
}

// kRefused means the rob request got no answer. kWon and kLost come from the battle status. kEnded
// means the session cannot go on or the battle never began.
enum class Robbery { kRefused, kWon, kLost, kEnded };

Robbery Rob(session::GameSession& s, const protocol::JsonValue& ship) {
  engine::CheckFormation(s, kDefeatKind);
  if (!CanGoOn(s)) return Robbery::kEnded;
  app::LogLine(s, kTag, "抢劫：" + handlers::ReadText(ship, "nick"));
  // Both markers are reset so that the checks below can tell a refusal (answered still 0) from a
  // battle that never began (position still -1).
  s.responses.answered = 0;
  s.battle.position = -1;
  RequestConvoyRobShip(s, handlers::ReadInt64(ship, "id"));
  if (!CanGoOn(s)) return Robbery::kEnded;
  if (s.responses.answered == 0) return Robbery::kRefused;
  engine::RequestStartReady(s, 0, 0);
  if (!CanGoOn(s)) return Robbery::kEnded;
  for (int i = 0; i < kPositionChecks && s.battle.position == -1; ++i) {
    if (!events::WaitStep(s, kPositionCheckMs)) return Robbery::kEnded;
  }
  // A position still negative after the waits ends the whole walk rather than only skipping this
  // ship.
  if (s.battle.position < 0) return Robbery::kEnded;
  engine::RunBattle(s, 0, 0, true);
  const int32_t outcome = s.battle.status;
  if (!CanGoOn(s)) return Robbery::kEnded;
  // Status 2 counts as lost, and every other status counts as won.
  return outcome == 2 ? Robbery::kLost : Robbery::kWon;
}

}  // namespace

void RunConvoyRobbing(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (s.group.group_id == 0) return;
  if (!ConvoyHoursOpen(s.timers.server_clock)) return;
  if (!engine::FeatureUnlocked(s, "护送运镖")) return;
  if (!session::SettingBool(s.settings, "自动拦截运镖")) return;
  if (s.counters.robberies_left <= 0 || s.timers.rob_countdown > 0) return;

  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestConvoyGetAllShip(s);
  if (!CanGoOn(s)) return;
  // Held now: the fights' answers replace the shared slot while the walk goes on.
  const protocol::JsonValue route = s.responses.shared_answer;
  if (protocol::JsonHasMember(route, "ships") == 0 ||
      protocol::JsonHasMember(route, "rob_num") == 0 || s.counters.robberies_left <= 0) {
    return;
  }
  const protocol::JsonValue ships = protocol::JsonGetMember(route, "ships");
  const int n = protocol::JsonArrayLength(ships);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue ship = protocol::JsonArrayElement(ships, i);
    // A ship whose robber is the player shows that a robbery is already under way, so only its
    // countdown is stored.
    if (handlers::ReadText(ship, "rob_nick") == s.player.nickname) {
      s.timers.rob_countdown = handlers::Countdown(s, handlers::ReadReal(ship, "rob_end_time"));
      return;
    }
  }
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue ship = protocol::JsonArrayElement(ships, i);
    if (!Candidate(s, ship)) continue;
    switch (Rob(s, ship)) {
      case Robbery::kRefused:
        continue;
      case Robbery::kLost:
        // The loss is recorded by ship id, so Candidate rejects this ship in later passes.
        engine::AddRobDefeatRecord(s, kDefeatKind, handlers::ReadInt64(ship, "id"));
        continue;
      case Robbery::kWon:
      case Robbery::kEnded:
        return;
    }
  }
}

}  // namespace combat
