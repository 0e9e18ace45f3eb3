#include "handlers/daily_quest_handlers.h"

#include "engine/game_data_lookups.h"
#include "handlers/daily_awards.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "link/send_and_wait.h"
#include "session/settings_access.h"

namespace handlers {

namespace {

constexpr double kAwardMinActive = 50;

// The push's own claims: silent, and only past the points the setting asks for.
void ClaimOnPointsChange(session::GameSession& session) {
  if (!session::SettingBool(session.settings, "自动日常奖励")) return;
  if (!engine::FeatureUnlocked(session, "日常助手")) return;
  if (session.player.active_num < kAwardMinActive - 1e-7) return;
  ClaimDailyAwards(session, {}, [&session] { return !protocol::IsLinkLost(session, 0); });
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
  // One claim run at a time, the daily helper's among them: a change during one is
  // handled after it, on the points and the award state then held.
  RunUnlessBusy(session, kDailyAwardClaims, ClaimOnPointsChange, 1);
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
