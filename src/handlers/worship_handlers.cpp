/*
 * Routes the Worship module's answers through a two-entry action table. The hall-of-fame list goes
 * to the shared first answer slot under its module and action name. A worship answer is only
 * logged as a success.
 */
#include "handlers/worship_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleWorshipResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Celebritys", OnWorshipCelebritys},
      {"Worship", OnWorshipWorship},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnWorshipCelebritys(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Worship.Celebritys", answer);
}

void OnWorshipWorship(session::GameSession& session, const protocol::JsonValue&) {
  app::LogLine(session, "[名人堂]", "膜拜成功");
}

}  // namespace handlers
