/*
 * Routes the Mission module's answers through an action table. The mission-info and treasure-state
 * answers go whole into the first shared slot, while Enter's answer goes into the second.
 * Get_awards writes a log line of what was won. The remaining actions are ignored.
 */
#include "handlers/mission_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleMissionResponse(session::GameSession& session, const std::string& action,
                           const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Enter", OnMissionEnter},
      {"Get_awards", OnMissionGetAwards},
      {"Get_mission_info", OnMissionGetMissionInfo},
      {"Get_star", IgnoreAnswer},
      {"Get_treasure_state", OnMissionGetTreasureState},
      {"Take_awards", IgnoreAnswer},
      {"Take_misc", IgnoreAnswer},
      {"Take_treasure_box", IgnoreAnswer},
      {"Take_treasure_coins", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnMissionEnter(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kSecond, "Mission.Enter", answer);
}

// Written even when nothing was won: the stars alone then.
void OnMissionGetAwards(session::GameSession& session, const protocol::JsonValue& answer) {
  std::string awards;
  const int32_t coins = ReadInt(answer, "coins");
  const int32_t ingots = ReadInt(answer, "ingots");
  // Only positive amounts are listed, each ending in ';'. For example, stars 3, coins 50 and
  // ingots 0 log "获得:3星;50铜钱;".
  if (coins > 0) awards += std::to_string(coins) + "铜钱;";
  if (ingots > 0) awards += std::to_string(ingots) + "元宝;";
  app::LogLine(session, "[关卡副本]",
               "获得:" + std::to_string(ReadInt(answer, "stars")) + "星;" + awards);
}

void OnMissionGetMissionInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Mission.Get_mission_info", answer);
}

void OnMissionGetTreasureState(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Mission.Get_treasure_state", answer);
}

}  // namespace handlers
