/*
 * Checks how HandleAwakeResponse records each awake action. Forge_info keeps the answer, marks it
 * answered and sets the awake counter, while finishing and forging only mark the answer. RunCases
 * runs each case from the session Prepare seeds.
 */
#include "handlers/awake_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

void Prepare(session::GameSession& s) {
  // Starts the counter at 5 so that a Forge_info answer visibly replaces it.
  s.counters.awake = 5;
  s.responses.answered = 0;
  s.responses.shared_answer = Answer("{'old':1}");
}

TEST(AwakeHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"forge info",
       "Forge_info",
       "{'double_num':0,'progress':1,'flowers':3}",
       [](Records& r) {
         r.answered = 1;
         // The counter takes the answer's flowers value; without one it falls to 0, as the next
         // case shows.
         r.counters.awake = 3;
         r.shared_answer = R"({"double_num":0,"progress":1,"flowers":3})";
       },
       {}},
      {"forge info without flowers",
       "Forge_info",
       "{'progress':0}",
       [](Records& r) {
         r.answered = 1;
         r.counters.awake = 0;
         r.shared_answer = R"({"progress":0})";
       },
       {}},
      {"all awakes", "All_awake", "{'awakes':[]}", nullptr, {}},
      // The forging routine tells an answered forging from a silent one.
      {"finish", "Finish", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"forge", "Forge", "{}", [](Records& r) { r.answered = 1; }, {}},
      {"unknown action", "Forge_Info", "{'flowers':3}", nullptr, {}},
  };
  h.RunCases(HandleAwakeResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
