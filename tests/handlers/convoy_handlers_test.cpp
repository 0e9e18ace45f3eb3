/*
 * Checks the convoy handlers: the lookup of ship-kind names, and a table of actions each compared
 * with its expected records and log lines. Prepare fixes the player's id and nickname, a server
 * clock and nonzero timers and allowances, so each row shows what it overwrites. The rows show
 * that a robbed ship is recognised as the player's own by its 64-bit id and an escort by nickname,
 * and that countdowns are end times minus the server clock.
 */
#include "handlers/convoy_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

// 2^53 + 1, which a double cannot hold; its neighbour 2^53 would compare equal as a double, so the
// neighbouring-id row shows that ids are matched as integers.
constexpr int64_t kOwnId = 9007199254740993;

void Prepare(session::GameSession& s) {
  s.player.player_id = kOwnId;
  s.player.nickname = "镖师";
  // The clock of 1000000 is subtracted from end times: a rob end of 1000300 gives a countdown of
  // 300, one of 999990 gives -10, and an escort end of 1001800 gives 1800.
  s.timers.server_clock = 1000000;
  s.timers.rob_countdown = 7;
  s.timers.escort_countdown = 8;
  // Not what any row's answer gives, so each row that reads the allowances shows it.
  s.counters.convoys_left = 2;
  s.counters.robberies_left = 1;
}

TEST(ConvoyHandlers, ShipNamesByKind) {
  // Kinds 1 to 5 have names; 0, 6 and negative kinds fall back to --.
  const std::pair<int, const char*> names[] = {{0, "--"},   {1, "小货船"}, {2, "货船"},
                                               {3, "商船"}, {4, "大商船"}, {5, "宝船"},
                                               {6, "--"},   {-1, "--"}};
  for (const auto& [id, name] : names) EXPECT_EQ(ConvoyShipName(id), name) << id;
}

TEST(ConvoyHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"chosen ship",
       "Choose_ship",
       "{'ship_id':5}",
       [](Records& r) { r.shared_answer2 = "{\"ship_id\":5}"; },
       {"[运镖]获得【宝船】"}},
      {"unknown ship kind",
       "Choose_ship",
       "{'ship_id':6}",
       [](Records& r) { r.shared_answer2 = "{\"ship_id\":6}"; },
       {"[运镖]获得【--】"}},
      {"allowances used up",
       "Get_all_ship",
       "{'ships':[],'convoy_num':3,'rob_num':2}",
       [](Records& r) {
         // Remaining allowances are 3 minus convoy_num and 2 minus rob_num: 3 - 3 = 0 and 2 - 2 =
         // 0.
         r.counters.convoys_left = 0;
         r.counters.robberies_left = 0;
         r.shared_answer = R"({"ships":[],"convoy_num":3,"rob_num":2})";
       },
       {}},
      {"allowances not clamped",
       "Get_all_ship",
       "{'convoy_num':4,'rob_num':0}",
       [](Records& r) {
         // 3 - 4 = -1: the count may go below zero.
         r.counters.convoys_left = -1;
         r.counters.robberies_left = 2;
         r.shared_answer = R"({"convoy_num":4,"rob_num":0})";
       },
       {}},
      {"arrive", "Notify_arrive", "{}", nullptr, {}},
      {"battle vs", "Notify_battle_vs", "{}", nullptr, {}},
      {"robbed", "Notify_rob_battle_result", "{'result':0}", nullptr, {"[运镖]成功劫持了"}},
      {"escaped", "Notify_rob_battle_result", "{'result':1}", nullptr, {"[运镖]镖船逃脱了"}},
      {"beaten to it",
       "Notify_rob_battle_result",
       "{'result':2}",
       nullptr,
       {"[运镖]被他人捷足先登了"}},
      {"robbed before", "Notify_rob_battle_result", "{'result':3}", nullptr, {}},
      {"own ship robbed",
       "Notify_robing",
       "{'id':9007199254740993,'rob_end_time':1000300}",
       [](Records& r) { r.timers.rob_countdown = 300; },
       {}},
      {"own ship, end passed",
       "Notify_robing",
       "{'id':9007199254740993,'rob_end_time':999990}",
       [](Records& r) { r.timers.rob_countdown = -10; },
       {}},
      // One apart: equal as doubles, yet another player's ship.
      {"neighbouring id",
       "Notify_robing",
       "{'id':9007199254740992,'rob_end_time':1000300}",
       nullptr,
       {}},
      {"own escort starts",
       "Notify_ship_start",
       "{'nick':'镖师','end_time':1001800}",
       [](Records& r) { r.timers.escort_countdown = 1800; },
       {"[运镖]开始护送"}},
      {"another escort starts",
       "Notify_ship_start",
       "{'nick':'路人','end_time':1001800}",
       nullptr,
       {}},
      // The follow-up request is refused without a link; the handler goes on.
      {"robbery succeeded", "Rob_ship", "{'result':0}", [](Records& r) { r.answered = 1; }, {}},
      {"robbery failed", "Rob_ship", "{'result':1}", nullptr, {"[运镖]抢劫失败"}},
      {"close ui", "Close_ui", "{}", nullptr, {}},
      {"action in other case", "rob_ship", "{'result':0}", nullptr, {}},
  };
  // Action names are matched case-sensitively: rob_ship, unlike Rob_ship, changes nothing.
  h.RunCases(HandleConvoyResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
