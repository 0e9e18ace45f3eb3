#include "handlers/daily_quest_handlers.h"

#include "handlers/game_data_lookup.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "link/send_and_wait.h"
#include "session/settings_access.h"

namespace handlers {

namespace {

constexpr int kAwardCount = 12;
constexpr int32_t kAwardFuncKey = 565;
constexpr double kAwardMinActive = 50;

// Claims every award that the activity points pass and the award state leaves open.
void ClaimDailyAwards(session::GameSession& session, double active_num) {
  if (!session::SettingBool(session.settings, "自动日常奖励")) return;
  if (session.player.func_key < kAwardFuncKey) return;
  if (active_num < kAwardMinActive - 1e-7) return;
  int64_t running_total = 0;
  for (int id = 1; id <= kAwardCount; ++id) {
    running_total += id;
    // An award that the table does not list is not one the server offers.
    const protocol::JsonValue row = GameDataRow("DailyQuestAwardList", id);
    if (protocol::JsonGetType(row) != protocol::kJsonArray) continue;
    const double needed = protocol::JsonAsDouble(protocol::JsonArrayElement(row, 4));
    if (!(session.player.active_num - needed > 1e-7)) continue;
    if (int64_t{session.run_state.daily_award_state} >= running_total) continue;
    RequestDailyQuestAward(session, id);
    // Below the running total here, so the sum stays small.
    session.run_state.daily_award_state += id;
  }
}

}  // namespace

int RequestDailyQuestAward(session::GameSession& session, int32_t award_id) {
  return protocol::SendRequestAndWait(session, "Daily_quest", "Award",
                                      RequestParams({{"award_id", int64_t{award_id}}}));
}

void HandleDailyQuestResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer) {
  if (action == "Active_num_change") return OnDailyQuestActiveNumChange(session, answer);
  if (action == "Award") return OnDailyQuestAward(session, answer);
  if (action == "Daily_quest_info_for_login") {
    return OnDailyQuestDailyQuestInfoForLogin(session, answer);
  }
  if (action == "Info") return OnDailyQuestInfo(session, answer);
}

void OnDailyQuestActiveNumChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.active_num = ReadInt(answer, "active_num");
  // One claim run at a time, or an id would be claimed again before the run that
  // claimed it notes it; a change during a run is handled after it, on the points
  // then held.
  RunUnlessBusy(
      session, "Daily_quest.Active_num_change",
      [](session::GameSession& s) { ClaimDailyAwards(s, s.player.active_num); }, 1);
}

void OnDailyQuestAward(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnDailyQuestDailyQuestInfoForLogin(session::GameSession& session,
                                        const protocol::JsonValue& answer) {
  session.run_state.daily_award_state = ReadInt(answer, "award_state");
  session.player.active_num = ReadInt(answer, "active_num");
}

void OnDailyQuestInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  OnDailyQuestDailyQuestInfoForLogin(session, answer);
}

}  // namespace handlers
