/*
 * Checks how HandleArraySoulResponse records each array-soul action. A two-row soul table is set
 * up first so that calls can log a soul's name. Each case then runs through RunCases from the
 * session Prepare resets.
 */
#include "handlers/array_soul_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;

void Prepare(session::GameSession& s) {
  s.responses.answered = 0;
  s.responses.shared_answer = Answer("{'old':1}");
}

TEST(ArraySoulHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  // Each row holds an id, a name and one more value. A call logs the row's name, and an id the
  // table lacks, or no id at all, logs 0.
  SetTable("ArraySoulList", "{'12':[12,'青龙印',3],'13':[13,'白虎印',4]}");
  const std::vector<SwitchCase> cases = {
      {"all souls",
       "All_array_soul",
       "{'array_souls':[{'array_soul_id':12,'pos':0}]}",
       [](Records& r) { r.shared_answer = R"({"array_souls":[{"array_soul_id":12,"pos":0}]})"; },
       {}},
      {"call of a known soul",
       "General_call",
       "{'array_soul_id':13}",
       [](Records& r) { r.answered = 1; },
       {"[阵印召唤]获得：白虎印"}},
      {"call of a soul the table lacks",
       "General_call",
       "{'array_soul_id':99}",
       [](Records& r) { r.answered = 1; },
       {"[阵印召唤]获得：0"}},
      {"call without an id",
       "General_call",
       "{}",
       [](Records& r) { r.answered = 1; },
       {"[阵印召唤]获得：0"}},
      {"refined", "Refine", "{'is_lucky':1}", [](Records& r) { r.answered = 1; }, {}},
      {"unknown action", "General_Call", "{'array_soul_id':13}", nullptr, {}},
  };
  // General_Call differs from General_call only in letter case, and it leaves the records
  // untouched.
  h.RunCases(HandleArraySoulResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
