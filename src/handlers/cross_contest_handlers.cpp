/*
 * Handles the Cross_contest module's answers. Most actions are acknowledged through IgnoreAnswer.
 * A match is logged with the opponent's nick, level and fight number, and the answer is kept
 * whole. Each battle result adds its points change to a running 32-bit total, then logs the change
 * and the total.
 */
#include "handlers/cross_contest_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr const char* kTag = "[天下无双]";

}  // namespace

void HandleCrossContestResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer) {
  // Open, Close, Start_match and Start_battle are all acknowledged without reading the answer.
  if (action == "Open") return IgnoreAnswer(session, answer);
  if (action == "Close") return IgnoreAnswer(session, answer);
  if (action == "Start_match") return IgnoreAnswer(session, answer);
  if (action == "Match_info") return OnCrossContestMatchInfo(session, answer);
  if (action == "Notify_battle_res") return OnCrossContestNotifyBattleRes(session, answer);
  if (action == "Start_battle") return IgnoreAnswer(session, answer);
}

void OnCrossContestMatchInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  app::LogLine(session, kTag,
               "匹配到：" + ReadText(answer, "nick") + ",Lv." +
                   std::to_string(ReadInt(answer, "level")) + ",战力：" +
                   std::to_string(ReadInt(answer, "fight_num")));
  KeepAnswer(session.responses.cross_contest_match, answer);
}

void OnCrossContestNotifyBattleRes(session::GameSession& session,
                                   const protocol::JsonValue& answer) {
  const int32_t change = ReadInt(answer, "points_change");
  // Wraps like the 32-bit total it is, without the undefined overflow of int.
  int32_t& total = session.responses.cross_contest_points;
  total = static_cast<int32_t>(static_cast<int64_t>(total) + change);
  // The sign is tested on the real value, so a change of 0 logs without a plus, while a negative
  // change already carries its minus from to_string.
  const bool gain = ReadReal(answer, "points_change") > 1e-7;
  app::LogLine(session, kTag,
               std::string(gain ? "积分+" : "积分") + std::to_string(change) + ",总分：" +
                   std::to_string(total));
}

}  // namespace handlers
