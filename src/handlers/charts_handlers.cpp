#include "handlers/charts_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

void HandleChartsResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer) {
  if (action == "Active_charts") return OnChartsActiveCharts(session, answer);
  if (action == "Fame_charts") return OnChartsFameCharts(session, answer);
  if (action == "Fight_num_charts") return OnChartsFightNumCharts(session, answer);
  if (action == "Group_charts") return OnChartsGroupCharts(session, answer);
}

void OnChartsActiveCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.shared_answer, answer);
}

void OnChartsFameCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.shared_answer, answer);
}

void OnChartsFightNumCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.shared_answer, answer);
}

void OnChartsGroupCharts(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.shared_answer, answer);
}

}  // namespace handlers
