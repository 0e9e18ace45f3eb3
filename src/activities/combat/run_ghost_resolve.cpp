/*
 * Resolves ghosts from the bag in batches. RunGhostResolve runs when the shadow world is unlocked
 * and the setting is on, as long as ghost_done is still 0 or the ghost_value equals 24. It asks
 * for all ghosts, keeps those that Resolvable accepts, and collects their bag positions and names.
 * Resolve sends each batch of six, logs it, and clears both collections. Any remainder is sent
 * last, and only then is ghost_done set. A failed request leaves ghost_done as it was, so a later
 * pass tries again.
 */
#include "activities/combat/run_ghost_resolve.h"

#include <string>
#include <vector>

#include "activities/combat/ghost_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[影界魂侍]";
// Ghosts whose pos is above 23 (with a small tolerance) are skipped.
constexpr double kLastBagPos = 23;
constexpr int32_t kFullBag = 24;
constexpr size_t kBatch = 6;

// A ghost is accepted when it lies within the bag positions, its level passes ReadTruth with 1, it
// has a GhostList row, and column 17 of that row is 0.
bool Resolvable(const protocol::JsonValue& ghost) {
  if (handlers::ReadReal(ghost, "pos") > kLastBagPos + 1e-7) return false;
  if (!handlers::ReadTruth(ghost, "level", 1)) return false;
  const int64_t id = handlers::ReadInt64(ghost, "ghost_id");
  if (protocol::JsonArrayLength(handlers::GameDataRow("GhostList", id)) == 0) return false;
  return handlers::GameDataInt("GhostList", id, 17) == 0;
}

// False when the session can no longer go on.
bool Resolve(session::GameSession& s, std::vector<int32_t>& batch, std::string& names) {
  app::LogLine(s, kTag, "分解:" + names);
  RequestGhostResolve(s, batch);
  batch.clear();
  names.clear();
  return CanGoOn(s);
}

}  // namespace

void RunGhostResolve(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "影界")) return;
  if (!session::SettingBool(s.settings, "自动魂侍分解")) return;
  // Once a full run has been done, the routine runs again only when the ghost_value equals
  // kFullBag.
  if (s.run_state.ghost_done != 0 && s.player.ghost_value != kFullBag) return;

  app::LogLine(s, kTag, "查看");
  RequestGhostGetAllGhost(s);
  if (!CanGoOn(s)) return;
  // Held: a later answer replaces the slot, not this list.
  const protocol::JsonValue ghosts = protocol::JsonGetMember(s.responses.ghosts, "ghosts");
  std::vector<int32_t> batch;
  std::string names;
  const int n = protocol::JsonArrayLength(ghosts);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue ghost = protocol::JsonArrayElement(ghosts, i);
    if (!Resolvable(ghost)) continue;
    names += handlers::GameDataText("GhostList", handlers::ReadInt64(ghost, "ghost_id"), 1) + ";";
    batch.push_back(handlers::ReadInt(ghost, "pos"));
    // A batch is sent as soon as it holds six positions, and Resolve empties it for the next one.
    if (batch.size() == kBatch && !Resolve(s, batch, names)) return;
  }
  if (!batch.empty() && !Resolve(s, batch, names)) return;
  // This flag is set only after every batch was sent with the session still able to go on.
  s.run_state.ghost_done = 1;
}

}  // namespace combat
