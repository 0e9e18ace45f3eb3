/*
 * Handles the trial tower's answers through a table that DispatchAction searches by action name.
 * The auto-challenge answer logs every item dropped by every enemy. Base info is kept and its
 * refresh count is copied into the session counters. Trial info goes to the shared first slot, and
 * a refresh is only logged.
 */
#include "handlers/trial_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[试练]";

}  // namespace

void HandleTrialResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Auto", OnTrialAuto},
      {"Notify_awards", IgnoreAnswer},
      {"Get_base_info", OnTrialGetBaseInfo},
      {"Get_trial_info", OnTrialGetTrialInfo},
      {"Refresh", OnTrialRefresh},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnTrialAuto(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue enemies = protocol::JsonGetMember(answer, "enemys");
  std::string names;
  const int enemy_count = protocol::JsonArrayLength(enemies);
  for (int e = 0; e < enemy_count; ++e) {
    const protocol::JsonValue items =
        protocol::JsonGetMember(protocol::JsonArrayElement(enemies, e), "items");
    const int item_count = protocol::JsonArrayLength(items);
    for (int i = 0; i < item_count; ++i) {
      const int64_t id = ReadInt64(protocol::JsonArrayElement(items, i), "id");
      // Column 4 of the item table gives the shown name, and each name ends in a semicolon, so two
      // drops read "A;B;".
      names += GameDataText("ItemList", id, 4) + ";";
    }
  }
  // With no drops the line holds just the completion text; otherwise the gained prefix and the
  // names follow it.
  app::LogLine(session, kTag, "自动挑战完成;" + (names.empty() ? names : "获得" + names));
}

void OnTrialGetBaseInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.trial_info, answer);
  session.counters.trial_refreshes = ReadInt(answer, "left_refresh_times");
}

void OnTrialGetTrialInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Trial.Get_trial_info", answer);
}

void OnTrialRefresh(session::GameSession& session, const protocol::JsonValue&) {
  app::LogLine(session, kTag, "重置成功");
}

}  // namespace handlers
