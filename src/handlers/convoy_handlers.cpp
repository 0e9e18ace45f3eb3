/*
 * Handles the convoy event's answers. A ship choice is logged by name and kept in the second
 * shared slot. The ship list sets the remaining convoy and robbery counts and is kept in the first
 * slot. Start and robbing notices set countdowns only when they concern this player. Rob results
 * are logged by comparing them against named constants, and a successful robbery ends practice
 * through RunUnlessBusy. ConvoyShipName turns ship kinds 1 to 5 into names for the log.
 */
#include "handlers/convoy_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "handlers/practice_requests.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

constexpr const char* kTag = "[运镖]";

}  // namespace

std::string ConvoyShipName(int32_t ship_id) {
  switch (ship_id) {
    case 1:
      return "小货船";
    case 2:
      return "货船";
    case 3:
      return "商船";
    case 4:
      return "大商船";
    case 5:
      return "宝船";
    default:
      return "--";
  }
}

void HandleConvoyResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer) {
  if (action == "Choose_ship") return OnConvoyChooseShip(session, answer);
  if (action == "Get_all_ship") return OnConvoyGetAllShip(session, answer);
  if (action == "Notify_arrive") return OnConvoyNotifyArrive(session, answer);
  if (action == "Notify_battle_vs") return OnConvoyNotifyBattleVs(session, answer);
  if (action == "Notify_rob_battle_result") return OnConvoyNotifyRobBattleResult(session, answer);
  if (action == "Notify_robing") return OnConvoyNotifyRobing(session, answer);
  if (action == "Notify_ship_start") return OnConvoyNotifyShipStart(session, answer);
  if (action == "Rob_ship") return OnConvoyRobShip(session, answer);
}

void OnConvoyChooseShip(session::GameSession& session, const protocol::JsonValue& answer) {
  app::LogLine(session, kTag, "获得【" + ConvoyShipName(ReadInt(answer, "ship_id")) + "】");
  KeepSharedAnswer(session, SharedSlot::kSecond, "Convoy.Choose_ship", answer);
}

void OnConvoyGetAllShip(session::GameSession& session, const protocol::JsonValue& answer) {
  // Fixed allowances of 3 convoys and 2 robberies minus the counts used, so convoy_num 1 leaves 2;
  // a count above the allowance makes the result negative.
  session.counters.convoys_left = 3 - ReadInt(answer, "convoy_num");
  session.counters.robberies_left = 2 - ReadInt(answer, "rob_num");
  KeepSharedAnswer(session, SharedSlot::kFirst, "Convoy.Get_all_ship", answer);
}

void OnConvoyNotifyArrive(session::GameSession&, const protocol::JsonValue&) {}

void OnConvoyNotifyBattleVs(session::GameSession&, const protocol::JsonValue&) {}

void OnConvoyNotifyRobBattleResult(session::GameSession& session,
                                   const protocol::JsonValue& answer) {
  const protocol::JsonValue result = protocol::JsonGetMember(answer, "result");
  // A result matching none of the three constants logs nothing.
  if (StatusIs(result, "Convoy.ROB_RESULT_ROB_OK")) {
    app::LogLine(session, kTag, "成功劫持了");
  } else if (StatusIs(result, "Convoy.ROB_RESULT_ROB_ARRIVED_SHIP")) {
    app::LogLine(session, kTag, "镖船逃脱了");
  } else if (StatusIs(result, "Convoy.ROB_RESULT_ROB_ROBING_SHIP")) {
    app::LogLine(session, kTag, "被他人捷足先登了");
  }
}

void OnConvoyNotifyRobing(session::GameSession& session, const protocol::JsonValue& answer) {
  // Whole 64-bit ids: two players whose ids agree as doubles are still two players.
  if (ReadInt64(answer, "id") != session.player.player_id) return;
  session.timers.rob_countdown = Countdown(session, ReadReal(answer, "rob_end_time"));
}

void OnConvoyNotifyShipStart(session::GameSession& session, const protocol::JsonValue& answer) {
  // Matches by nickname, unlike Notify_robing, which matches the 64-bit id.
  if (ReadText(answer, "nick") != session.player.nickname) return;
  session.timers.escort_countdown = Countdown(session, ReadReal(answer, "end_time"));
  app::LogLine(session, kTag, "开始护送");
}

void OnConvoyRobShip(session::GameSession& session, const protocol::JsonValue& answer) {
  // A false or missing result, with default 0, logs failure and leaves the session as it was.
  if (!ReadTruth(answer, "result", 0)) {
    app::LogLine(session, kTag, "抢劫失败");
    return;
  }
  // answered is raised only on success.
  session.responses.answered = 1;
  // After a successful rob, practice is ended through the busy guard keyed by this action's name.
  RunUnlessBusy(
      session, "Convoy.Rob_ship", [](session::GameSession& s) { RequestEndPractice(s); }, 1);
}

}  // namespace handlers
