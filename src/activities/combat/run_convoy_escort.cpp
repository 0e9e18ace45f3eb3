/*
 * Handles the convoy escort for a guild member. RunConvoyEscort first checks the convoy hours, the
 * unlock, the optional start time set by the user, the convoys left and the escort countdown. It
 * then asks for all ships on the route. If the answer already names a chosen ship, that ship is
 * started. If the player's own ship is found under way, its remaining time becomes the escort
 * countdown, which blocks later passes. Otherwise a ship is chosen by ticket, by ingots or for
 * free, and started when the choice answer names a ship.
 */
#include "activities/combat/run_convoy_escort.h"

#include "activities/combat/convoy_requests.h"
#include "activities/combat/convoy_time.h"
#include "activities/events/event_frame.h"
#include "engine/game_data_lookups.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr int32_t kShipTicket = 656;
constexpr int32_t kBestShipIngots = 100;

// Gives the bag position of the first ship ticket, or -1 when the bag holds none.
int32_t TicketPosition(const session::GameSession& s) {
  for (const session::ItemEntry& item : s.items) {
    if (item.item_id == kShipTicket) return item.pos;
  }
  return -1;
}

}  // namespace

void RunConvoyEscort(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  const session::SettingsRecord& set = s.settings;
  if (s.state != 3) return;
  if (!session::SettingBool(set, "自动护送运镖")) return;
  if (s.group.group_id == 0) return;
  if (!ConvoyHoursOpen(s.timers.server_clock)) return;
  if (!engine::FeatureUnlocked(s, "护送运镖")) return;
  if (session::SettingBool(set, "护送运镖定时") &&
      !IsConvoyTimeReached(session::SettingText(set, "护送运镖时间"))) {
    return;
  }
  if (s.counters.convoys_left <= 0 || s.timers.escort_countdown > 0) return;

  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestConvoyGetAllShip(s);
  if (!CanGoOn(s)) return;
  const protocol::JsonValue route = s.responses.shared_answer;
  // Without both members the answer is not a route listing, and nothing is done.
  if (protocol::JsonHasMember(route, "ship_id") == 0 ||
      protocol::JsonHasMember(route, "convoy_num") == 0) {
    return;
  }
  // Any ship_id above 1e-7 counts as a ship already chosen. The tolerance is there because the id
  // is read as a real.
  if (handlers::ReadReal(route, "ship_id") > 1e-7) {
    RequestConvoyStartConvoy(s);
    return;
  }
  if (s.counters.convoys_left <= 0) return;
  const protocol::JsonValue ships = protocol::JsonGetMember(route, "ships");
  const int n = protocol::JsonArrayLength(ships);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue ship = protocol::JsonArrayElement(ships, i);
    // The own ship is matched by nickname. Its end time turns into the countdown, and the check at
    // the top then skips passes until that countdown reaches 0.
    if (handlers::ReadText(ship, "nick") == s.player.nickname) {
      s.timers.escort_countdown = handlers::Countdown(s, handlers::ReadReal(ship, "end_time"));
      return;
    }
  }

  // The slot is emptied so that an unanswered choice leaves no ship_id, and then no start request
  // is sent.
  protocol::JsonParse(s.responses.shared_answer2, "{}");
  // When the ticket setting is on but no ticket is found, the choice falls through to the ingot
  // option and then to the free ship.
  const int32_t ticket = session::SettingBool(set, "护送宝船船票") ? TicketPosition(s) : -1;
  if (ticket != -1) {
    RequestConvoyChooseShip(s, 1, ticket);
  } else if (session::SettingBool(set, "护送宝船元宝") && s.player.ingot >= kBestShipIngots) {
    RequestConvoyChooseShip(s, 1, -1);
  } else {
    RequestConvoyChooseShip(s, 0, -1);
  }
  if (!CanGoOn(s)) return;
  if (handlers::ReadReal(s.responses.shared_answer2, "ship_id") > 1e-7) RequestConvoyStartConvoy(s);
}

}  // namespace combat
