/*
 * Unlocks soul-lock blocks in the order of the board's layout, then saves every unlocked block at
 * its layout place. The board in responses.soul_info gives the ids already unlocked, and its key
 * names the SoulLockList row whose column 3 holds the layout with each block's id, soul cost and
 * place. Each activation subtracts its cost locally and appends a block at -1, -1 to the board.
 * After a save, the board takes the saved array and is requested again.
 */
#include "activities/growth/run_soul_lock.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "activities/events/event_frame.h"
#include "activities/growth/soul_lock_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr const char* kTag = "[命锁]";

// True when either coordinate is -1, the place this run gives to blocks it activated but has not
// yet saved.
bool Unplaced(const protocol::JsonValue& block) {
  return handlers::NumbersEqual(handlers::ReadReal(block, "x"), -1) ||
         handlers::NumbersEqual(handlers::ReadReal(block, "y"), -1);
}

// The board's list of blocks, made an array when the answer had none.
protocol::JsonValue BoardBlocks(session::GameSession& s) {
  // Repairs soul_info in place: a non-object becomes an empty object, and a missing or non-array
  // blocks member becomes an empty array.
  protocol::JsonValue& info = s.responses.soul_info;
  if (protocol::JsonGetType(info) != protocol::kJsonObject) protocol::JsonParse(info, "{}");
  protocol::JsonValue blocks = protocol::JsonGetMember(info, "blocks");
  if (protocol::JsonGetType(blocks) != protocol::kJsonArray) {
    blocks = handlers::EmptyArray();
    protocol::JsonSetMember(info, "blocks", blocks);
  }
  return blocks;
}

// The unlocked blocks by id, in the order first met.
struct Unlocked {
  std::vector<int32_t> order;
  std::set<int32_t> ids;
  void Add(int32_t id) {
    // A repeated id is ignored, so order lists each id once even if the board repeats it.
    if (ids.insert(id).second) order.push_back(id);
  }
};

// The save's array: every unlocked block at its layout place (0, 0 when the layout
// lacks it), the places copied as the layout holds them.
protocol::JsonValue PlacedBlocks(const Unlocked& unlocked,
                                 const std::map<int32_t, protocol::JsonValue>& layout) {
  protocol::JsonValue placed = handlers::EmptyArray();
  for (int32_t id : unlocked.order) {
    protocol::JsonValue block;
    protocol::JsonParse(block, "{}");
    protocol::JsonSetMember(block, "block_id", id);
    const auto entry = layout.find(id);
    if (entry == layout.end()) {
      // A block with no layout entry is saved at 0, 0 rather than at -1.
      protocol::JsonSetMember(block, "x", 0);
      protocol::JsonSetMember(block, "y", 0);
    } else {
      protocol::JsonSetMember(block, "x", protocol::JsonGetMember(entry->second, "x"));
      protocol::JsonSetMember(block, "y", protocol::JsonGetMember(entry->second, "y"));
    }
    protocol::JsonArrayAppend(placed, {block});
  }
  return placed;
}

}  // namespace

void RunSoulLock(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "命锁")) return;
  if (!session::SettingBool(s.settings, "自动命锁")) return;
  // soul_lock_stop_cost holds the cost that stopped an earlier run, and the run stays idle until
  // the points reach it.
  if (s.player.soul < s.responses.soul_lock_stop_cost) return;
  if (handlers::ReadReal(s.responses.soul_info, "awake_state") > 1e-7) return;

  Unlocked unlocked;
  bool save = false;
  const protocol::JsonValue board = protocol::JsonGetMember(s.responses.soul_info, "blocks");
  const int on_board = protocol::JsonArrayLength(board);
  for (int i = 0; i < on_board; ++i) {
    const protocol::JsonValue block = protocol::JsonArrayElement(board, i);
    unlocked.Add(handlers::ReadInt(block, "block_id"));
    // A block still at -1 means an earlier run never saved it, so a save is due even if nothing
    // new unlocks.
    if (Unplaced(block)) save = true;
  }

  const std::optional<protocol::JsonValue> row =
      handlers::FindGameDataRow("SoulLockList", handlers::ReadInt(s.responses.soul_info, "key"), 1);
  if (!row) return;
  protocol::JsonValue layout_text;
  if (!protocol::JsonParse(layout_text, handlers::AsText(protocol::JsonArrayElement(*row, 3)))) {
    return;
  }
  const protocol::JsonValue layout = protocol::JsonGetMember(layout_text, "blocks");
  const int entries = protocol::JsonArrayLength(layout);
  std::map<int32_t, protocol::JsonValue> places;
  for (int i = 0; i < entries; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(layout, i);
    // The map is filled first so that PlacedBlocks can find the place of any unlocked id,
    // including blocks unlocked before this run.
    places[handlers::ReadInt(entry, "id")] = entry;
  }

  for (int i = 0; i < entries; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(layout, i);
    const int32_t id = handlers::ReadInt(entry, "id");
    if (unlocked.ids.contains(id)) continue;
    const int64_t cost = handlers::ReadInt64(entry, "soul");
    // Points must be strictly above the cost. For example, 500 points against a cost of 500 stops
    // here. The walk also stops at the first block it cannot afford, even if later blocks cost
    // less.
    if (s.player.soul <= cost) {
      s.responses.soul_lock_stop_cost = cost;
      break;
    }
    s.responses.answered = 0;
    app::LogLine(s, kTag, "激活");
    RequestSoulActivateBlock(s, id);
    // Ending here leaves this run's blocks at -1 on the board, so a later run saves them.
    if (!events::CanGoOn(s) || s.responses.answered == 0) return;
    // Above the cost: what is left fits the points' own width.
    s.player.soul = static_cast<int32_t>(s.player.soul - cost);
    protocol::JsonValue block;
    protocol::JsonParse(block, "{}");
    protocol::JsonSetMember(block, "block_id", id);
    protocol::JsonSetMember(block, "x", -1);
    protocol::JsonSetMember(block, "y", -1);
    // Kept on the board until saved: a run that ends early saves it next time.
    protocol::JsonValue blocks = BoardBlocks(s);
    protocol::JsonArrayAppend(blocks, {block});
    unlocked.Add(id);
    save = true;
  }

  // Nothing is sent when no block is new or unplaced.
  if (!save || unlocked.order.empty()) return;
  const protocol::JsonValue placed = PlacedBlocks(unlocked, places);
  app::LogLine(s, kTag, "保存");
  RequestSoulSave(s, placed);
  if (!events::CanGoOn(s)) return;
  // Called for its repair, so that soul_info is an object before its blocks member is replaced.
  BoardBlocks(s);
  protocol::JsonSetMember(s.responses.soul_info, "blocks", placed);
  RequestSoulGetInfo(s);
}

}  // namespace growth
