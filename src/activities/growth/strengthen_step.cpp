/*
 * Strengthens one equipment piece through RequestEquipmentStrengthen and applies the answer
 * locally to the queue's cool-down and the piece's level. StrengthenStep wraps StrengthenPiece
 * with a log line, a redraw of the strengthen list and a 300 ms pause. StrengthenCost reads the
 * copper price from ItemStrengthenList, choosing the column by the item's type.
 */
#include "activities/growth/strengthen_step.h"

#include <algorithm>
#include <string>
#include <vector>

#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "platform/services.h"

namespace growth {

namespace {

// The piece is looked up by position on every call, because the items vector can be replaced while
// a request waits, so an earlier pointer may no longer name the entry.
session::ItemEntry* FindPiece(session::GameSession& s, int32_t pos) {
  auto it = std::find_if(s.items.begin(), s.items.end(),
                         [pos](const session::ItemEntry& e) { return e.pos == pos; });
  return it == s.items.end() ? nullptr : &*it;
}

}  // namespace

int64_t StrengthenCost(int32_t item_id, int32_t target_level) {
  const int32_t type = handlers::GameDataInt("ItemList", item_id, 1);
  // The type comes from column 1 of ItemList. For example, type 7 reads column 3 and type 5 reads
  // column 4.
  const int column = type == 2 || type == 7 ? 3 : 4;
  return protocol::JsonAsInt64(protocol::JsonArrayElement(
      handlers::GameDataRow("ItemStrengthenList", target_level), column));
}

StrengthenOutcome StrengthenPiece(session::GameSession& s, int32_t pos, int queue) {
  s.responses.answered = 0;
  // Set to -1 so that an answer carrying no event cannot match the super-smith constant.
  s.responses.event = -1;
  handlers::RequestEquipmentStrengthen(s, pos, queue);
  StrengthenOutcome outcome;
  if (s.responses.answered == 0) return outcome;
  outcome.answered = true;
  // A queue list pushed during the wait may have fewer queues than before.
  std::vector<int32_t>& cooldowns = s.timers.strengthen_cooldowns;
  // queue counts from 1: queue 2 writes cooldowns[1], and a queue beyond the list is skipped.
  if (s.responses.number > 0 && queue >= 1 && static_cast<size_t>(queue) <= cooldowns.size()) {
    cooldowns[static_cast<size_t>(queue) - 1] = s.responses.number;
  }
  const bool double_step = handlers::NumbersEqual(
      s.responses.event,
      protocol::JsonAsDouble(handlers::ProtocolConstant("Equipment.EVENT_TYPE_CHAO_JI_TIE_JIANG")));
  // An item list answered during the wait replaces the entries: look again.
  if (session::ItemEntry* piece = FindPiece(s, pos)) {
    piece->strengthen_level += double_step ? 2 : 1;
    outcome.level = piece->strengthen_level;
  }
  return outcome;
}

bool StrengthenStep(session::GameSession& s, int32_t pos, int queue) {
  const session::ItemEntry* piece = FindPiece(s, pos);
  if (!piece) return false;
  // The logged level is the piece's current level plus one, read before the request changes it.
  app::LogLine(s, "[装备]", "强化->Lv." + std::to_string(piece->strengthen_level + 1));
  if (!StrengthenPiece(s, pos, queue).answered) return false;
  platform::Ui().RefreshPanel(platform::Panel::StrengthenList);
  events::WaitStep(s, 300);
  return true;
}

}  // namespace growth
