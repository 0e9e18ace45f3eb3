/*
 * Tests three response switches that keep raw answers. The charts and the check-in info go into
 * shared_answer, and the fight-beast list goes into its own fight_beasts slot. Prepare fills both
 * slots with old values first, so a case that expects no change proves the handler left them
 * alone.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/charts_handlers.h"
#include "handlers/checkin_handlers.h"
#include "handlers/fight_beast_handlers.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

void Prepare(session::GameSession& s) {
  s.responses.shared_answer = testing::Answer("{'old':1}");
  s.responses.fight_beasts = testing::Answer("{'old':2}");
}

TEST(ChartsHandlers, EveryRankingIsKeptForTheDailyHelper) {
  HandlerProgram h;
  // All four ranking actions overwrite the same shared_answer. Action names match
  // case-sensitively, so "fame_charts" changes nothing.
  const std::vector<SwitchCase> cases = {
      {"activity",
       "Active_charts",
       "{'num':3}",
       [](Records& r) { r.shared_answer = "{\"num\":3}"; },
       {}},
      {"fame", "Fame_charts", "{'num':0}", [](Records& r) { r.shared_answer = "{\"num\":0}"; }, {}},
      {"fight power",
       "Fight_num_charts",
       "{'num':12}",
       [](Records& r) { r.shared_answer = "{\"num\":12}"; },
       {}},
      {"guild", "Group_charts", "{}", [](Records& r) { r.shared_answer = "{}"; }, {}},
      {"award is not handled", "Award", "{'num':1}", nullptr, {}},
      {"action in other case", "fame_charts", "{'num':1}", nullptr, {}},
  };
  h.RunCases(HandleChartsResponse, cases, Prepare);
}

TEST(CheckinHandlers, TheInfoIsKeptAndACheckinChangesNothing) {
  HandlerProgram h;
  // 4294967295 is 2^32 - 1, and the stored text must keep it whole. Checkin and Get_award store
  // nothing.
  const std::vector<SwitchCase> cases = {
      {"info",
       "Get_info",
       "{'now_month':4294967295}",
       [](Records& r) { r.shared_answer = "{\"now_month\":4294967295}"; },
       {}},
      {"check-in", "Checkin", "{'now_month':1}", nullptr, {}},
      {"unknown", "Get_award", "{'now_month':1}", nullptr, {}},
  };
  h.RunCases(HandleCheckinResponse, cases, Prepare);
}

TEST(FightBeastHandlers, TheBeastListIsKeptInItsOwnSlot) {
  HandlerProgram h;
  // The beast list lands in fight_beasts, while shared_answer keeps its old value.
  const std::vector<SwitchCase> cases = {
      {"all beasts",
       "All_fight_beasts",
       "{'fight_beast_pos':2,'fight_beasts':[]}",
       [](Records& r) { r.fight_beasts = "{\"fight_beast_pos\":2,\"fight_beasts\":[]}"; },
       {}},
      {"incubate is not handled", "Incubate_info", "{'fight_beast_pos':2}", nullptr, {}},
  };
  h.RunCases(HandleFightBeastResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
