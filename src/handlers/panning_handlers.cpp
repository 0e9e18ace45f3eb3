/*
 * Keeps the gold rush state and logs each dig. Info stores the wear count and the item list in
 * session.events.panning. Notify_mining logs the item found together with the wear it reports.
 * Mining and Stop_mining have only IgnoreAnswer entries.
 */
#include "handlers/panning_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

// An item without a row names nothing.
std::string ItemName(int64_t item_id) {
  if (protocol::JsonGetType(GameDataRow("ItemList", item_id)) == protocol::kJsonEmpty) return {};
  // Column 4 of the ItemList row is the item's name.
  return GameDataText("ItemList", item_id, 4);
}

}  // namespace

void HandlePanningResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Info", OnPanningInfo},
      {"Mining", IgnoreAnswer},
      {"Notify_mining", OnPanningNotifyMining},
      {"Stop_mining", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnPanningInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session::PanningBlock& b = session.events.panning;
  b.wear = ReadInt(answer, "wear");
  b.items = protocol::JsonGetMember(answer, "items");
}

// Only reported: the hoes left are taken from the next Info.
void OnPanningNotifyMining(session::GameSession& session, const protocol::JsonValue& answer) {
  std::string gain;
  const int64_t item_id = ReadInt64(answer, "item_id");
  // An item_id of 0 or below means nothing was found, so only the wear part is logged, for example
  // "...=5" with no gain before it.
  if (item_id > 0) {
    gain = "获得:" + ItemName(item_id) + "x" + std::to_string(ReadInt(answer, "item_num")) + ";";
  }
  app::LogLine(session, "[采金热]", gain + "锄头=" + std::to_string(ReadInt(answer, "wear")));
}

}  // namespace handlers
