/*
 * Handles the Championship event's answers through a table of action names and handlers passed to
 * DispatchAction, updating session.events.championship and logging under one tag. Both fight
 * answers go through RecordFightStatus, which stores the numeric status and logs a text chosen by
 * comparing the raw status member against named constants. Join records the side, and points
 * notices store the total and log it. End and Top_three set the window to the done-for-today value
 * -1. Quick-channel and anonymity notices keep the answer as the channel list, and a battle
 * pairing is logged only when it mentions the player's id. Many notices are accepted with no
 * effect.
 */
#include "handlers/championship_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr const char* kTag = "[与谁争锋]";

// The wait word of an event that is over for today.
constexpr int32_t kEventDone = -1;

// The answer's status, logged as the text of the first player-status constant it equals.
void RecordFightStatus(session::GameSession& session, const protocol::JsonValue& answer) {
  // Stored before any matching, so the number is kept even when no text matches.
  const int32_t fight_status = ReadInt(answer, "status");
  session.events.championship.fight_status = fight_status;
  struct StatusText {
    const char* constant;
    const char* text;
  };
  // The list is walked in order and the first matching constant wins.
  static const StatusText kTexts[] = {
      {"Championship.FIGHT_PLAYER_STATUS_SUCC", "发起挑战成功"},
      {"Championship.FIGHT_PLAYER_STATUS_FAIL", "发起挑战失败"},
      {"Championship.FIGHT_PLAYER_STATUS_BATTLE", "发起挑战失败,对方正在战斗中"},
      {"Championship.FIGHT_PLAYER_STATUS_PROTECT", "发起挑战失败,对方复活保护中"},
      {"Championship.FIGHT_PLAYER_STATUS_OFFLINE", "发起挑战失败,对方离线，无法挑战"},
  };
  const protocol::JsonValue status = protocol::JsonGetMember(answer, "status");
  for (const StatusText& entry : kTexts) {
    // Returns on the first match, so the fallback below runs only when no constant matches.
    if (StatusIs(status, entry.constant)) return app::LogLine(session, kTag, entry.text);
  }
  // The fallback appends the number, so a status of 7 logs the generic failure text followed by 7.
  app::LogLine(session, kTag, "发起挑战失败" + std::to_string(fight_status));
}

}  // namespace

void HandleChampionshipResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer) {
  // This function-local static is built on the first call and then shared by every later call.
  static const ActionEntry kTable[] = {
      {"Close_quick_channel", OnChampionshipCloseQuickChannel},
      {"Fight_boss", OnChampionshipFightBoss},
      {"Fight_player", OnChampionshipFightPlayer},
      {"Get_kill_boss", OnChampionshipGetKillBoss},
      {"Get_rank_list", OnChampionshipGetRankList},
      {"Join", OnChampionshipJoin},
      {"Leave", OnChampionshipLeave},
      {"Notify_battle_vs", OnChampionshipNotifyBattleVs},
      {"Notify_change_anonymous", OnChampionshipNotifyChangeAnonymous},
      {"Notify_change_rank", OnChampionshipNotifyChangeRank},
      {"Notify_change_top", OnChampionshipNotifyChangeTop},
      {"Notify_crt_health", OnChampionshipNotifyCrtHealth},
      {"Notify_end", OnChampionshipNotifyEnd},
      {"Notify_fight", OnChampionshipNotifyFight},
      {"Notify_group_points", OnChampionshipNotifyGroupPoints},
      {"Notify_join", OnChampionshipNotifyJoin},
      {"Notify_points", OnChampionshipNotifyPoints},
      {"Notify_top_three", OnChampionshipNotifyTopThree},
      {"Quick_channel", OnChampionshipQuickChannel},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnChampionshipCloseQuickChannel(session::GameSession&, const protocol::JsonValue&) {}

// Boss and player fights share the same status recording and logging.
void OnChampionshipFightBoss(session::GameSession& session, const protocol::JsonValue& answer) {
  RecordFightStatus(session, answer);
}

void OnChampionshipFightPlayer(session::GameSession& session, const protocol::JsonValue& answer) {
  RecordFightStatus(session, answer);
}

void OnChampionshipGetKillBoss(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipGetRankList(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipJoin(session::GameSession& session, const protocol::JsonValue& answer) {
  app::LogLine(session, kTag, "加入成功");
  session.events.championship.championship_side = ReadInt(answer, "championship_side");
}

void OnChampionshipLeave(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipNotifyBattleVs(session::GameSession& session,
                                  const protocol::JsonValue& answer) {
  const protocol::JsonValue vs = protocol::JsonGetMember(answer, "vs");
  // A plain search of the digits: any longer number holding them also counts.
  if (protocol::JsonToText(vs).find(std::to_string(session.player.player_id)) ==
      std::string::npos) {
    return;
  }
  // The pairing is read as elements 0 and 1 of vs, and each side is logged by its nick.
  app::LogLine(session, kTag,
               ReadText(protocol::JsonArrayElement(vs, 0), "nick") + "-VS-" +
                   ReadText(protocol::JsonArrayElement(vs, 1), "nick"));
}

void OnChampionshipNotifyChangeAnonymous(session::GameSession& session,
                                         const protocol::JsonValue& answer) {
  // Anonymity changes replace the channel list in the same way Quick_channel does.
  KeepAnswer(session.events.championship.channel_list, answer);
}

void OnChampionshipNotifyChangeRank(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipNotifyChangeTop(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipNotifyCrtHealth(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipNotifyEnd(session::GameSession& session, const protocol::JsonValue& answer) {
  session.events.championship.win_side = ReadInt(answer, "win_side");
  // Same done value as Notify_top_three, and it is set before the end is logged.
  session.events.championship.window = kEventDone;
  app::LogLine(session, kTag, "结束");
}

void OnChampionshipNotifyFight(session::GameSession& session, const protocol::JsonValue&) {
  // Cleared on every fight notice, whatever the notice contains.
  session.events.championship.fight_flag = 0;
}

void OnChampionshipNotifyGroupPoints(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipNotifyJoin(session::GameSession&, const protocol::JsonValue&) {}

void OnChampionshipNotifyPoints(session::GameSession& session, const protocol::JsonValue& answer) {
  // The log line below reads this stored value, so the log and the session agree.
  session.events.championship.points = ReadInt(answer, "points");
  app::LogLine(session, kTag, "积分:" + std::to_string(session.events.championship.points));
}

void OnChampionshipNotifyTopThree(session::GameSession& session, const protocol::JsonValue&) {
  session.events.championship.window = kEventDone;
}

void OnChampionshipQuickChannel(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.events.championship.channel_list, answer);
}

}  // namespace handlers
