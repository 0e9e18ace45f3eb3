/*
 * Checks how HandleBlackMarketResponse records buying and market info. Each case runs through
 * RunCases from a session that Prepare seeds with non-zero values.
 */
#include "handlers/black_market_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

// Seeds result 7 and countdown 9, so the cases show each action overwriting them.
void Prepare(session::GameSession& s) {
  s.timers.server_clock = 1'000'000;
  s.timers.black_market_countdown = 9;
  s.responses.answered = 0;
  s.responses.result = 7;
  s.responses.shared_answer = Answer("{'old':1}");
}

TEST(BlackMarketHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  // Builds the expected change after a Buy: answered set to 1 and the given result.
  const auto bought = [](int32_t result) {
    return [result](Records& r) {
      r.answered = 1;
      r.result = result;
    };
  };
  // A succ within a small tolerance of 1 counts as bought. A succ of 0 or 2, or no succ at all,
  // sets result 0.
  const std::vector<SwitchCase> cases = {
      {"bought", "Buy", "{'succ':1}", bought(1), {}},
      {"bought, within the tolerance", "Buy", "{'succ':1.00000005}", bought(1), {}},
      {"refused", "Buy", "{'succ':0}", bought(0), {}},
      {"other value", "Buy", "{'succ':2}", bought(0), {}},
      {"no succ", "Buy", "{}", bought(0), {}},
      {"info keeps seconds unchanged",
       "Info",
       "{'next_refresh_seconds':3600,'items':[{'pos':1,'black_market_id':5,'sold':0}]}",
       [](Records& r) {
         // Info copies next_refresh_seconds as it is, 3,600, without subtracting the 1,000,000
         // clock.
         r.timers.black_market_countdown = 3600;
         r.shared_answer =
             R"({"next_refresh_seconds":3600,"items":[{"pos":1,"black_market_id":5,"sold":0}]})";
       },
       {}},
      {"unknown action", "buy", "{'succ':1}", nullptr, {}},
  };
  h.RunCases(HandleBlackMarketResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
