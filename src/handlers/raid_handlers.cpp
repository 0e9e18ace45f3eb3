/*
 * Tracks the mission sweep through session.timers.sweep_countdown. Get_latest_raid recomputes the
 * countdown from the round counts and Stop clears it, while Start and Stop both set answered.
 */
#include "handlers/raid_handlers.h"

#include <algorithm>

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[扫荡]";
constexpr int64_t kSecondsPerRound = 30;

}  // namespace

void HandleRaidResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_latest_raid", OnRaidGetLatestRaid},
      {"Start", OnRaidStart},
      {"Stop", OnRaidStop},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnRaidGetLatestRaid(session::GameSession& session, const protocol::JsonValue& answer) {
  const int32_t is_end = ReadInt(answer, "is_end");
  if (is_end == 1) {
    session.timers.sweep_countdown = 0;
    return;
  }
  // An is_end other than 0 or 1 leaves the countdown as it was.
  if (is_end != 0) return;
  // 64-bit, so that no server value can wrap the sum into a positive countdown.
  const int64_t rounds = int64_t{ReadInt(answer, "round")} - ReadInt(answer, "total_round") -
                         ReadInt(answer, "gone_round");
  // Rounds left times 30 s, plus the seconds to the next trigger. For example, round 10,
  // total_round 4, gone_round 3 and next_trigger 12 give 3 × 30 + 12 = 102.
  const int64_t left = rounds * kSecondsPerRound + ReadInt(answer, "next_trigger");
  // Clamped, so a negative result shows as 0.
  session.timers.sweep_countdown = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

void OnRaidStart(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  app::LogLine(session, kTag, "开始");
}

void OnRaidStop(session::GameSession& session, const protocol::JsonValue&) {
  session.timers.sweep_countdown = 0;
  session.responses.answered = 1;
  app::LogLine(session, kTag, "停止");
}

}  // namespace handlers
