/*
 * Keeps the guild rabbit invasion state in session.events.rabbit_invasion. Info fills the block,
 * including the rabbits and in_cage lists, and Awards and Group_could_join refresh parts of it.
 * Enemy notices mark rabbits in the stored list, and Notify_rank clears window.
 * Notify_enemy_injured relies on an earlier Info, because it looks rabbits up in the list Info
 * stored.
 */
#include "handlers/rabbit_invade_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "handlers/json_match.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[兔帮踢馆]";

}  // namespace

void HandleRabbitInvadeResponse(session::GameSession& session, const std::string& action,
                                const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Awards", OnRabbitInvadeAwards},
      {"Group_could_join", OnRabbitInvadeGroupCouldJoin},
      {"Info", OnRabbitInvadeInfo},
      {"Notify_member_death", IgnoreAnswer},
      {"Notify_enemy_injured", OnRabbitInvadeNotifyEnemyInjured},
      {"Notify_rank", OnRabbitInvadeNotifyRank},
      {"Start_battle", OnRabbitInvadeStartBattle},
      {"Take_awards", OnRabbitInvadeTakeAwards},
  };
  DispatchAction(kTable, session, action, answer);
}

// Awards and Info write the same three award fields, so whichever answer came last wins.
void OnRabbitInvadeAwards(session::GameSession& session, const protocol::JsonValue& answer) {
  session::RabbitInvasionBlock& b = session.events.rabbit_invasion;
  b.left_secs = ReadInt(answer, "left_secs");
  b.taked = ReadInt(answer, "taked");
  b.award_fames = ReadInt(answer, "award_fames");
}

void OnRabbitInvadeGroupCouldJoin(session::GameSession& session,
                                  const protocol::JsonValue& answer) {
  session::RabbitInvasionBlock& b = session.events.rabbit_invasion;
  b.could = ReadInt(answer, "could");
  b.is_win = ReadInt(answer, "is_win");
  b.rabbit_lock = ReadInt(answer, "rabbit_lock");
}

void OnRabbitInvadeInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session::RabbitInvasionBlock& b = session.events.rabbit_invasion;
  b.could_join = ReadInt(answer, "could_join");
  b.left_secs = ReadInt(answer, "left_secs");
  b.taked = ReadInt(answer, "taked");
  b.award_fames = ReadInt(answer, "award_fames");
  b.rabbits = protocol::JsonGetMember(answer, "rabbits");
  b.in_cage = protocol::JsonGetMember(answer, "in_cage");
}

void OnRabbitInvadeNotifyEnemyInjured(session::GameSession& session,
                                      const protocol::JsonValue& answer) {
  const protocol::JsonValue& rabbits = session.events.rabbit_invasion.rabbits;
  // Compares the notice's index member with each stored rabbit's index. A negative result means no
  // rabbit matched, and the notice is dropped.
  const int at = FindElement(rabbits, "index", protocol::JsonGetMember(answer, "index"));
  if (at < 0) return;
  protocol::JsonValue rabbit = protocol::JsonArrayElement(rabbits, at);
  // Sets injured to 1 on the found element and leaves its other members as they were.
  protocol::JsonSetMember(rabbit, "injured", 1);
}

void OnRabbitInvadeNotifyRank(session::GameSession& session, const protocol::JsonValue&) {
  app::LogLine(session, kTag, "兔子全部消灭了");
  // Clears window after the log line; no answer field is read.
  session.events.rabbit_invasion.window = 0;
}

void OnRabbitInvadeStartBattle(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  session.events.rabbit_invasion.state = ReadInt(answer, "state");
}

void OnRabbitInvadeTakeAwards(session::GameSession& session, const protocol::JsonValue&) {
  app::LogLine(session, kTag, "领奖成功");
}

}  // namespace handlers
