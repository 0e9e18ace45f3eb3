/*
 * Records bounty-board answers in the session. A full list answer is kept whole, along with its
 * award count and remaining time. A racing notification instead patches four numeric members and
 * the nickname into the same kept list. Both paths finish by recomputing the racing reward
 * countdown through the shared helper, so the timer follows whichever answer came last.
 */
#include "handlers/reward_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

namespace {

// An end time equal to 0 means there is no racing countdown, so the timer is set to 0. Any other
// value goes through ClampedCountdown with the session.
void SetRacingCountdown(session::GameSession& session, const protocol::JsonValue& answer) {
  const double end = ReadReal(answer, "racing_reward_cd_end_time");
  session.timers.racing_reward_countdown =
      NumbersEqual(end, 0) ? 0 : ClampedCountdown(session, end);
}

}  // namespace

void HandleRewardResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_all_reward_list", OnRewardGetAllRewardList},
      {"Send_racing_reward_change_for_one_player", OnRewardSendRacingRewardChangeForOnePlayer},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnRewardGetAllRewardList(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.reward_list, answer);
  session.counters.bounty_awards = ReadInt(answer, "award_num");
  session.timers.bounty_countdown = ReadInt(answer, "surplus_time");
  SetRacingCountdown(session, answer);
}

void OnRewardSendRacingRewardChangeForOnePlayer(session::GameSession& session,
                                                const protocol::JsonValue& answer) {
  protocol::JsonValue& list = session.responses.reward_list;
  // The notification can arrive before any full list was kept, or after something other than an
  // object was stored. In that case the list is reset to an empty object so the member writes
  // below have a target.
  if (protocol::JsonGetType(list) != protocol::kJsonObject) protocol::JsonParse(list, "{}");
  for (const char* number : {"reward_id", "hunt_num", "hunt_id", "racing_reward_cd_end_time"}) {
    // A member the notification lacks reads as 0; ids keep all 64 bits.
    if (protocol::JsonHasMember(answer, number)) {
      protocol::JsonSetMember(list, number, protocol::JsonGetMember(answer, number));
    } else {
      protocol::JsonSetMember(list, number, 0);
    }
  }
  // The nickname is written on every notification, alongside the numeric members.
  protocol::JsonSetMember(list, "hunt_nick", ReadText(answer, "hunt_nick"));
  SetRacingCountdown(session, answer);
}

}  // namespace handlers
