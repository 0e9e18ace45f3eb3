/*
 * Handles the treasure realm. Info keeps its answer and the raids left. Start_raid logs and sets
 * answered. Raid_get_awards stops the sweep countdown once the raid has ended.
 */
#include "handlers/rabbit_treasure_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[宝藏密境]";
constexpr int64_t kDailyRaids = 3;

}  // namespace

void HandleRabbitTreasureResponse(session::GameSession& session, const std::string& action,
                                  const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Info", OnRabbitTreasureInfo},
      {"Raid_get_awards", OnRabbitTreasureRaidGetAwards},
      {"Start_raid", OnRabbitTreasureStartRaid},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnRabbitTreasureInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.rabbit_treasure_info, answer);
  // Raids left are the daily limit minus the raids used: a times of 1 gives 2, and a times above 3
  // goes negative.
  session.counters.rabbit_treasure_times =
      static_cast<int32_t>(kDailyRaids - ReadInt(answer, "times"));
}

void OnRabbitTreasureRaidGetAwards(session::GameSession& session,
                                   const protocol::JsonValue& answer) {
  // Award answers that come before the end leave the countdown running.
  if (!ReadTruth(answer, "is_end", 1)) return;
  app::LogLine(session, kTag, "扫荡结束了");
  session.timers.sweep_countdown = 0;
}

void OnRabbitTreasureStartRaid(session::GameSession& session, const protocol::JsonValue&) {
  app::LogLine(session, kTag, "开始扫荡");
  session.responses.answered = 1;
}

}  // namespace handlers
