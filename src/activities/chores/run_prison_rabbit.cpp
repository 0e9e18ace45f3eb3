#include "activities/chores/run_prison_rabbit.h"

#include "activities/chores/town_chore_requests.h"
#include "activities/events/event_frame.h"
#include "activities/events/walk_to_town_point.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/handler_family.h"
#include "platform/clock.h"
#include "session/settings_access.h"

namespace chores {

namespace {

using events::CanGoOn;

constexpr int kTownChangePauseMs = 2000;

int64_t GameDay(int64_t unix_seconds) {
  const platform::DateTime t = platform::UnixToDateTime(unix_seconds);
  return platform::DaysFromCivil(t.year, t.month, t.day);
}

protocol::JsonValue Towns(const session::GameSession& s) {
  return protocol::JsonGetMember(s.responses.prison_rabbit_info, "towns");
}

// False when the session can no longer go on.
bool ClaimAward(session::GameSession& s) {
  s.responses.answered = 0;
  RequestPrisonRabbitAward(s);
  if (!CanGoOn(s)) return false;
  if (s.responses.answered != 0) {
    protocol::JsonSetMember(s.responses.prison_rabbit_info, "award_time",
                            static_cast<int64_t>(s.timers.server_clock));
  }
  return true;
}

// Removes the town's entry. The server pushes the towns still left after a catch, so
// during the catch's wait the list may lose the town or change its order.
void DeleteTown(protocol::JsonValue towns, int32_t town) {
  for (int i = 0, n = protocol::JsonArrayLength(towns); i < n; ++i) {
    if (handlers::ReadInt(protocol::JsonArrayElement(towns, i), "town_id") == town) {
      protocol::JsonArrayDelete(towns, i);
      return;
    }
  }
}

// After entering a town the game client asks for its players and its talked NPCs.
bool LookAround(session::GameSession& s) {
  engine::RequestTownGetPlayers(s, false);
  if (!CanGoOn(s)) return false;
  RequestTownGetNpcTalked(s);
  return CanGoOn(s);
}

// False when the session can no longer go on.
bool Hunt(session::GameSession& s) {
  // A push may bring a new list during any wait: the hunt catches at most as many
  // rabbits as the list held when it began, the rest wait for a later pass.
  for (int budget = protocol::JsonArrayLength(Towns(s)); budget > 0; --budget) {
    protocol::JsonValue towns = Towns(s);
    if (protocol::JsonArrayLength(towns) == 0) break;
    const int32_t town = handlers::ReadInt(protocol::JsonArrayElement(towns, 0), "town_id");
    if (town != s.player.town_id) {
      if (!events::WaitStep(s, kTownChangePauseMs)) return false;
      s.responses.answered = 0;
      engine::RequestTownEnter(s, town);
      if (!CanGoOn(s)) return false;
      if (s.responses.answered == 0) break;
      if (!LookAround(s)) return false;
    }
    events::WalkToTownPoint(s, s.player.town_id);
    if (!CanGoOn(s)) return false;
    s.responses.answered = 0;
    RequestPrisonRabbitCatch(s);
    if (!CanGoOn(s)) return false;
    if (s.responses.answered == 0) break;
    DeleteTown(Towns(s), town);
  }
  return true;
}

}  // namespace

void RunPrisonRabbit(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "越狱兔")) return;
  if (!session::SettingBool(s.settings, "自动抓越狱兔")) return;

  const protocol::JsonValue& list = s.responses.prison_rabbit_info;
  if (protocol::JsonHasMember(list, "award_time") && protocol::JsonArrayLength(Towns(s)) == 0 &&
      GameDay(s.timers.server_clock) > GameDay(handlers::ReadInt64(list, "award_time"))) {
    if (!ClaimAward(s)) return;
  }
  if (protocol::JsonArrayLength(Towns(s)) == 0) return;

  const int32_t home = s.player.town_id;
  if (!Hunt(s)) return;
  if (protocol::JsonArrayLength(Towns(s)) == 0 && !ClaimAward(s)) return;
  if (s.player.town_id == home) return;
  if (!events::WaitStep(s, kTownChangePauseMs)) return;
  engine::RequestTownEnter(s, home);
  if (!CanGoOn(s)) return;
  LookAround(s);
}

}  // namespace chores
