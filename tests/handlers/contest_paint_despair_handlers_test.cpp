/*
 * Table-driven checks of the handlers for the cross-server contest, the paint master and the
 * despair land. Each row gives an action, its answer, an edit of the expected records and the
 * expected log lines. Rows with a null edit expect the records to stay as Prepare left them, which
 * shows that the action is ignored or only logs. Prepare's nonzero starting values make any
 * overwrite visible, and a separate test on a fresh session shows the points adding up.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/cross_contest_handlers.h"
#include "handlers/cycle_paint_master_handlers.h"
#include "handlers/despair_land_handlers.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;

// Points start at 100 so each result row can show the change added to them, e.g. 100 + 12 = 112.
// The painting count 9 and the power 120 are set so that rows which overwrite them differ from the
// start.
void Prepare(session::GameSession& s) {
  s.responses.cross_contest_points = 100;
  s.counters.free_paintings = 9;
  s.counters.despair_power = 120;
}

TEST(CrossContestHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"open", "Open", "{}", nullptr, {}},
      {"close", "Close", "{}", nullptr, {}},
      {"start match", "Start_match", "{}", nullptr, {}},
      {"opponent found",
       "Match_info",
       "{'nick':'<b>对手</b>','level':88,'fight_num':123456}",
       [](Records& r) {
         // The answer is kept as serialized JSON text, in which the slash of the closing tag
         // appears escaped.
         r.cross_contest_match = R"({"nick":"<b>对手<\/b>","level":88,"fight_num":123456})";
       },
       {"[天下无双]匹配到：<b>对手</b>,Lv.88,战力：123456"}},
      {"gain",
       "Notify_battle_res",
       "{'points_change':12}",
       [](Records& r) { r.cross_contest_points = 112; },
       {"[天下无双]积分+12,总分：112"}},
      {"loss",
       "Notify_battle_res",
       "{'points_change':-5}",
       [](Records& r) { r.cross_contest_points = 95; },
       {"[天下无双]积分-5,总分：95"}},
      {"no change",
       "Notify_battle_res",
       "{'points_change':0}",
       nullptr,
       {"[天下无双]积分0,总分：100"}},
      {"start battle", "Start_battle", "{}", nullptr, {}},
      {"stop match is not handled", "Stop_match", "{'points_change':5}", nullptr, {}},
  };
  h.RunCases(HandleCrossContestResponse, cases, Prepare);
}

TEST(CrossContestHandlers, PointsAccumulateOverResults) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  // On a fresh session without Prepare the points start from 0: 0 + 10 - 3 = 7.
  HandleCrossContestResponse(s, "Notify_battle_res", testing::Answer("{'points_change':10}"));
  HandleCrossContestResponse(s, "Notify_battle_res", testing::Answer("{'points_change':-3}"));
  EXPECT_EQ(s.responses.cross_contest_points, 7);
}

TEST(CyclePaintMasterHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  // Ids 1 and 2 name two paintings; an id missing from this table is written as 0 in the Paint
  // log.
  SetTable("CyclePaintMasterList", "{'1':[1,'山水'],'2':[2,'花鸟']}");
  const std::vector<SwitchCase> cases = {
      {"none painted",
       "Info",
       "{'paint_num':0}",
       [](Records& r) {
         // The free count is 3 minus paint_num: 3 - 0 = 3 here, 0 for 3 and -1 for 4, so it is not
         // clamped at zero. Every Info answer also sets answered.
         r.counters.free_paintings = 3;
         r.answered = 1;
       },
       {}},
      {"all painted",
       "Info",
       "{'paint_num':3}",
       [](Records& r) {
         r.counters.free_paintings = 0;
         r.answered = 1;
       },
       {}},
      {"more than free",
       "Info",
       "{'paint_num':4}",
       [](Records& r) {
         r.counters.free_paintings = -1;
         r.answered = 1;
       },
       {}},
      {"two paintings, one unknown",
       "Paint",
       "{'ids':[{'id':2},{'id':9},{'id':1}]}",
       nullptr,
       {"[魔画大师]作画,获得:花鸟;0;山水;"}},
      {"nothing painted", "Paint", "{'ids':[]}", nullptr, {"[魔画大师]作画,获得:"}},
      {"exchange is not handled", "Exchange", "{'paint_num':0}", nullptr, {}},
  };
  h.RunCases(HandleCyclePaintMasterResponse, cases, Prepare);
}

TEST(DespairLandHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"enter",
       "Enter",
       "{'enemy_round1':2,'awards':[]}",
       [](Records& r) { r.shared_answer2 = R"({"enemy_round1":2,"awards":[]})"; },
       {}},
      {"awards", "Get_awards", "{'index':1}", nullptr, {}},
      {"info",
       "Get_info",
       "{'lands':[],'power':5,'key':12}",
       [](Records& r) {
         // Get_info keeps the whole answer and copies power and key into the counters.
         r.shared_answer = R"({"lands":[],"power":5,"key":12})";
         r.counters.despair_power = 5;
         r.counters.despair_key = 12;
       },
       {}},
      {"info without members",
       "Get_info",
       "{}",
       [](Records& r) {
         r.shared_answer = "{}";
         // A missing power reads as 0, replacing the prepared 120.
         r.counters.despair_power = 0;
       },
       {}},
      {"raid", "Raid", "{'awards':[]}", nullptr, {}},
      {"reset",
       "Reset",
       "{'map_id':3}",
       [](Records& r) { r.shared_answer2 = R"({"map_id":3})"; },
       {}},
      {"unlock", "Unlock", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"add power is not handled", "Add_power", "{'power':50}", nullptr, {}},
      {"exchange is not handled", "Exchange", "{}", nullptr, {}},
  };
  h.RunCases(HandleDespairLandResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
