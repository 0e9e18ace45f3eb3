#include "handlers/practice_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[练功]";

// Players above level 40 practise twice as long.
int32_t PracticeLength(const session::GameSession& session) {
  return session.player.level > 40 ? 43'200 : 21'600;
}

}  // namespace

void HandlePracticeResponse(session::GameSession& session, const std::string& action,
                            const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Start_practice", OnPracticeStartPractice},
      {"Practice", OnPracticePractice},
      {"End_practice", OnPracticeEndPractice},
      {"Login_get_off_line_exp", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnPracticeStartPractice(session::GameSession& session, const protocol::JsonValue&) {
  session.run_state.practice_status = 1;
  session.timers.practice_countdown = PracticeLength(session);
  app::LogLine(session, kTag, "开始");
}

// The server's news of a practice state; it speaks of other players too.
void OnPracticePractice(session::GameSession& session, const protocol::JsonValue& answer) {
  // Whole 64-bit ids: as reals, neighbouring ids above 2^53 would pass for the player.
  if (ReadInt64(answer, "player_id") != session.player.player_id) return;
  int32_t& status = session.run_state.practice_status;
  const int32_t now = ReadInt(answer, "practice_status");
  if (now != status) {
    status = now;
    if (now == 0) app::LogLine(session, kTag, "停止了");
    if (now == 1) app::LogLine(session, kTag, "开始了");
  }
  session.timers.practice_countdown = status == 1 ? PracticeLength(session) : 0;
}

void OnPracticeEndPractice(session::GameSession& session, const protocol::JsonValue&) {
  session.run_state.practice_status = 0;
  session.timers.practice_countdown = 0;
  app::LogLine(session, kTag, "结束");
}

}  // namespace handlers
