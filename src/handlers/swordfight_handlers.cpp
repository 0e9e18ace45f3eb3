/*
 * Keeps the sword tournament state in session.events.sword_tournament. The info answer overwrites
 * points, group, counts and wins, then raises answered. Point-change notices add their increase to
 * the stored points and log it. Opponent info is kept whole and logged. Start and stop matching
 * toggle the matching flag. Fightnum and Get_top are known but ignored.
 */
#include "handlers/swordfight_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[华山论剑]";

}  // namespace

void HandleSwordfightResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Fightnum", IgnoreAnswer},
      {"Get_info", OnSwordfightGetInfo},
      {"Get_top", IgnoreAnswer},
      {"Num_change", OnSwordfightNumChange},
      {"Opponent_info", OnSwordfightOpponentInfo},
      {"Start_match", OnSwordfightStartMatch},
      {"Stop_match", OnSwordfightStopMatch},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnSwordfightGetInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // Every field is replaced by the answer's value, so points added locally since the last info
  // answer are overwritten.
  session::SwordTournamentBlock& b = session.events.sword_tournament;
  b.points = ReadInt(answer, "points");
  b.group = ReadInt(answer, "group");
  b.num = ReadInt(answer, "num");
  b.remain_times = ReadInt(answer, "remain_times");
  b.buy_times = ReadInt(answer, "buy_times");
  b.win_num = ReadInt(answer, "win_num");
  session.responses.answered = 1;
}

void OnSwordfightNumChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session::SwordTournamentBlock& b = session.events.sword_tournament;
  const int32_t added = ReadInt(answer, "add_points");
  b.num = ReadInt(answer, "num");
  // Points are increased by add_points rather than replaced; num, by contrast, is replaced. For
  // example, 100 points with add_points 15 become 115, computed in 64 bits and narrowed back to 32
  // bits.
  b.points = static_cast<int32_t>(static_cast<int64_t>(b.points) + added);
  app::LogLine(session, kTag, "增加积分+" + std::to_string(added));
}

void OnSwordfightOpponentInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // The opponent answer is kept whole before its name and level are read for the log line.
  KeepAnswer(session.events.sword_tournament.opponent, answer);
  app::LogLine(session, kTag,
               "匹配到：" + ReadText(answer, "nickname") + " Lv." +
                   std::to_string(ReadInt(answer, "level")));
}

void OnSwordfightStartMatch(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  // Only starting a match raises answered. Stopping only clears the flag and logs.
  session.events.sword_tournament.matching = 1;
  app::LogLine(session, kTag, "开始匹配");
}

void OnSwordfightStopMatch(session::GameSession& session, const protocol::JsonValue&) {
  session.events.sword_tournament.matching = 0;
  app::LogLine(session, kTag, "停止匹配");
}

}  // namespace handlers
