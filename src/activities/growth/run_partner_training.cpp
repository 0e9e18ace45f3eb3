/*
 * Fills free training places with partners from 训练伙伴列表. RunPartnerTraining refreshes train_buddies
 * when it lacks roles or when any training has ended by the server clock. It collects the roles
 * already training and the places taken, and prices copper training from BuddyTrainList by the
 * player's town. For each listed role that is below the player's level, not training, and able to
 * find a free place, it sends one train request. On an answer carrying level, it updates the
 * role's level and exp and appends a local training entry, so later roles and passes see the place
 * as taken.
 */
#include "activities/growth/run_partner_training.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "activities/chores/game_data_value.h"
#include "activities/events/event_frame.h"
#include "activities/growth/growth_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[队伍]";
constexpr int kPlaces = 3;
constexpr int64_t kTrainSeconds = 28800;
constexpr int32_t kAdvancedIngots = 30;
constexpr int64_t kDefaultPrice = 20000;

protocol::JsonValue Trainings(const session::GameSession& s) {
  return protocol::JsonGetMember(s.responses.train_buddies, "roles");
}

bool AnyExpired(const session::GameSession& s) {
  const protocol::JsonValue roles = Trainings(s);
  const int n = protocol::JsonArrayLength(roles);
  for (int i = 0; i < n; ++i) {
    const double end = handlers::ReadReal(protocol::JsonArrayElement(roles, i), "end_time");
    // An end time below the server clock by more than 1e-7 counts as expired; an end time equal to
    // the clock does not.
    if (end - static_cast<double>(s.timers.server_clock) < -1e-7) return true;
  }
  return false;
}

session::RoleEntry* FindRole(session::GameSession& s, int32_t role_id) {
  auto it = std::find_if(s.roles.begin(), s.roles.end(),
                         [role_id](const session::RoleEntry& r) { return r.role_id == role_id; });
  return it == s.roles.end() ? nullptr : &*it;
}

// The copper price for a player of the town, a whole 64-bit number; -1 when no row names
// the town.
int64_t TrainingPrice(int32_t town) {
  const std::optional<protocol::JsonValue> row =
      handlers::FindGameDataRow("BuddyTrainList", town, 1);
  // The price is read from column 3 of the row the lookup returns.
  return row ? protocol::JsonAsInt64(protocol::JsonArrayElement(*row, 3)) : -1;
}

}  // namespace

void RunPartnerTraining(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "伙伴训练")) return;
  if (!session::SettingBool(s.settings, "自动训练升级")) return;

  if (!protocol::JsonHasMember(s.responses.train_buddies, "roles") || AnyExpired(s)) {
    RequestBuddyGetAllTrainBuddies(s);
    if (!CanGoOn(s)) return;
  }
  std::set<int32_t> in_training;
  std::map<int32_t, int32_t> taken;  // place -> role id
  {
    const protocol::JsonValue roles = Trainings(s);
    const int n = protocol::JsonArrayLength(roles);
    for (int i = 0; i < n; ++i) {
      const protocol::JsonValue entry = protocol::JsonArrayElement(roles, i);
      in_training.insert(handlers::ReadInt(entry, "role_id"));
      taken[handlers::ReadInt(entry, "pos")] = handlers::ReadInt(entry, "role_id");
    }
  }
  const int32_t town = chores::FindGameDataValue("TownList", s.player.town_key, 1, 0);
  int64_t price = TrainingPrice(town);
  // A listed price of 0 falls back to 20000, while the -1 from a missing town is kept as the
  // price.
  if (price == 0) price = kDefaultPrice;
  const bool advanced = session::SettingBool(s.settings, "训练高级类型");

  const std::vector<int32_t> role_ids = session::SettingIntList(s.settings, "训练伙伴列表");
  for (int32_t role_id : role_ids) {
    // The array length is read afresh for each role, so appended entries count; once three
    // trainings exist, every remaining role is skipped.
    if (protocol::JsonArrayLength(Trainings(s)) >= kPlaces) continue;
    const session::RoleEntry* role = FindRole(s, role_id);
    if (!role) continue;
    if (role->level >= s.player.level || in_training.count(role_id)) continue;
    // The lowest free place is chosen: with places 0 and 2 taken, place 1 is used.
    int place = 0;
    while (place < kPlaces && taken.count(place)) ++place;
    if (place == kPlaces) continue;
    if (advanced && s.player.ingot < kAdvancedIngots) {
      app::LogLine(s, kTag, "无法训练，元宝不足");
      // Running short of ingots or copper ends the whole run rather than moving on to the next
      // role.
      return;
    }
    if (!advanced && s.player.coins < price) {
      app::LogLine(s, kTag, "无法训练，铜币不足");
      return;
    }
    app::LogLine(s, kTag, "训练伙伴:" + handlers::GameDataText("RoleList", role_id, 1));
    protocol::JsonParse(s.responses.shared_answer, "{}");
    // The last argument is 1 for ingot-paid advanced training and 0 for copper.
    RequestBuddyTrain(s, place, role_id, advanced ? 1 : 0);
    if (!CanGoOn(s)) return;
    // Only an answer carrying level counts as a started training; otherwise the place stays free
    // and the next role is tried.
    if (!protocol::JsonHasMember(s.responses.shared_answer, "level")) continue;
    // A role-list answer during the wait rebuilds the list: find the role again.
    if (session::RoleEntry* trained = FindRole(s, role_id)) {
      trained->level = handlers::ReadInt(s.responses.shared_answer, "level");
      trained->exp = handlers::ReadInt(s.responses.shared_answer, "exp");
    }
    taken[place] = role_id;
    in_training.insert(role_id);
    protocol::JsonValue added;
    protocol::JsonParse(added, "{}");
    protocol::JsonSetMember(added, "pos", int32_t{place});
    protocol::JsonSetMember(added, "role_id", role_id);
    // The local end time is the server clock plus 28800 s, so AnyExpired triggers a refetch once
    // that time passes.
    protocol::JsonSetMember(added, "end_time", int64_t{s.timers.server_clock} + kTrainSeconds);
    // The answer slot is rebuilt as an object, and roles as an array, when either holds another
    // type, so the new entry has somewhere to go.
    if (protocol::JsonGetType(s.responses.train_buddies) != protocol::kJsonObject) {
      protocol::JsonParse(s.responses.train_buddies, "{}");
    }
    protocol::JsonValue roles = Trainings(s);
    if (protocol::JsonGetType(roles) != protocol::kJsonArray) {
      roles = handlers::EmptyArray();
      protocol::JsonSetMember(s.responses.train_buddies, "roles", roles);
    }
    protocol::JsonArrayAppend(roles, {added});
  }
}

}  // namespace growth
