/*
 * Handles Prison_rabbit answers. Award and Catch set answered and log a line. Info and
 * Send_surplus_rabbit_info share one handler that stores the rabbit list in
 * session.responses.prison_rabbit_info.
 */
#include "handlers/prison_rabbit_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

// Log tag shared by the award and catch lines.
constexpr std::string_view kTag = "[越狱兔]";

}  // namespace

void HandlePrisonRabbitResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Award", OnPrisonRabbitAward},
      {"Catch", OnPrisonRabbitCatch},
      {"Info", OnPrisonRabbitInfo},
      {"Send_surplus_rabbit_info", OnPrisonRabbitInfo},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnPrisonRabbitAward(session::GameSession& session, const protocol::JsonValue&) {
  // Award and Catch read nothing from their answers; they only set the flag and log.
  session.responses.answered = 1;
  app::LogLine(session, kTag, "领奖成功");
}

void OnPrisonRabbitCatch(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  app::LogLine(session, kTag, "抓取成功");
}

// The rabbit list, asked for or pushed: both forms replace it.
void OnPrisonRabbitInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.prison_rabbit_info, answer);
}

}  // namespace handlers
