/*
 * Routes the Notify module's pushed notices through one action table. The table mixes the engine's
 * activity handlers with this module's own. Of the handlers defined here, the camp ones follow the
 * contest: joining under the player's own id records the side and sets stage 2, the final-ready
 * notice sets stage 4, and opponent info is kept whole. Each single result logs a win or loss with
 * its streak when the player is the winner or the loser. Final support, leave and top notices are
 * accepted and do nothing.
 */
#include "handlers/notify_handlers.h"

#include "app/log_writer.h"
#include "engine/activity_notifications.h"
#include "handlers/handler_family.h"

namespace handlers {

void HandleNotifyResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Activity_end", engine::OnActivityEnd},
      {"Activity_remind", engine::OnActivityRemind},
      {"Activity_start", engine::OnActivityStart},
      {"Camp_final_ready", OnNotifyCampFinalReady},
      {"Camp_final_support", OnNotifyCampFinalSupport},
      {"Camp_join", OnNotifyCampJoin},
      {"Camp_leave", OnNotifyCampLeave},
      {"Camp_opponent_info", OnNotifyCampOpponentInfo},
      {"Camp_per_result", OnNotifyCampPerResult},
      {"Camp_top", OnNotifyCampTop},
      {"Coins_change", OnNotifyCoinsChange},
      {"Extra_physical_change", OnNotifyExtraPhysicalChange},
      {"Fame_change", OnNotifyFameChange},
      {"Func_key_change", OnNotifyFuncKeyChange},
      {"Ingot_change", OnNotifyIngotChange},
      {"Item_change", OnNotifyItemChange},
      {"Mission_key_change", OnNotifyMissionKeyChange},
      {"Physical_change", OnNotifyPhysicalChange},
      {"Quest_change", OnNotifyQuestChange},
      {"Raid_get_awards", OnNotifyRaidGetAwards},
      {"Role_exp_change", OnNotifyRoleExpChange},
      {"Skill_point_change", OnNotifySkillPointChange},
      {"Soul_change", OnNotifySoulChange},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnNotifyCampFinalReady(session::GameSession& session, const protocol::JsonValue&) {
  // The stage is set from the notice's action alone; its content is not read.
  session.events.camp.stage = 4;
}

void OnNotifyCampFinalSupport(session::GameSession&, const protocol::JsonValue&) {}

void OnNotifyCampJoin(session::GameSession& session, const protocol::JsonValue& answer) {
  // Joins of other players are ignored. The ids are compared as 64-bit values.
  if (ReadInt64(answer, "player_id") != session.player.player_id) return;
  session.events.camp.camp_side = ReadInt(answer, "camp_side");
  session.events.camp.stage = 2;
}

void OnNotifyCampLeave(session::GameSession&, const protocol::JsonValue&) {}

void OnNotifyCampOpponentInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // The whole notice goes into camp.opponent through KeepAnswer.
  KeepAnswer(session.events.camp.opponent, answer);
}

void OnNotifyCampPerResult(session::GameSession& session, const protocol::JsonValue& answer) {
  const int64_t self = session.player.player_id;
  // The winner and loser checks are independent, so each matching side writes its own line. The
  // winner's line reads w_win_streak and the loser's reads l_win_streak.
  if (ReadInt64(answer, "winner") == self) {
    app::LogLine(session, "[剑气之争]",
                 "挑战胜利,连赢:" + std::to_string(ReadInt(answer, "w_win_streak")));
  }
  if (ReadInt64(answer, "loser") == self) {
    app::LogLine(session, "[剑气之争]",
                 "挑战失败,连赢" + std::to_string(ReadInt(answer, "l_win_streak")));
  }
}

void OnNotifyCampTop(session::GameSession&, const protocol::JsonValue&) {}

}  // namespace handlers
