/*
 * Keeps each of the four ranking answers in the first shared answer slot under its own
 * Module.Action name. HandleChartsResponse chooses the handler by action name. All four handlers
 * write to the same slot and differ only in the name passed with the answer.
 */
#include "handlers/charts_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

// Unrecognised action names return without touching the session.
void HandleChartsResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer) {
  if (action == "Active_charts") return OnChartsActiveCharts(session, answer);
  if (action == "Fame_charts") return OnChartsFameCharts(session, answer);
  if (action == "Fight_num_charts") return OnChartsFightNumCharts(session, answer);
  if (action == "Group_charts") return OnChartsGroupCharts(session, answer);
}

void OnChartsActiveCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Charts.Active_charts", answer);
}

void OnChartsFameCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Charts.Fame_charts", answer);
}

void OnChartsFightNumCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Charts.Fight_num_charts", answer);
}

void OnChartsGroupCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Charts.Group_charts", answer);
}

}  // namespace handlers
