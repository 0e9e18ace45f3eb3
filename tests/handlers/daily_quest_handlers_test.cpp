#include "handlers/daily_quest_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

void Prepare(session::GameSession& s) {
  s.player.active_num = 7;
  s.run_state.daily_award_state = 5;
}

TEST(DailyQuestHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      // The automatic claim is off by default: only the points change.
      {"points change",
       "Active_num_change",
       "{'active_num':120}",
       [](Records& r) { r.player.active_num = 120; },
       {}},
      {"award", "Award", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"login info",
       "Daily_quest_info_for_login",
       "{'award_state':6,'active_num':90}",
       [](Records& r) {
         r.run_state.daily_award_state = 6;
         r.player.active_num = 90;
       },
       {}},
      {"info",
       "Info",
       "{'award_state':0,'active_num':30}",
       [](Records& r) {
         r.run_state.daily_award_state = 0;
         r.player.active_num = 30;
       },
       {}},
      {"info without members",
       "Info",
       "{}",
       [](Records& r) {
         r.run_state.daily_award_state = 0;
         r.player.active_num = 0;
       },
       {}},
      {"action in other case", "info", "{'award_state':1,'active_num':1}", nullptr, {}},
  };
  h.RunCases(HandleDailyQuestResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
