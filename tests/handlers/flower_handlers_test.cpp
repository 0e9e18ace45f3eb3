/*
 * Checks the flower handlers, first as a table of actions with their records and logs, then in two
 * routed games where an offline-flower list drives one Read_flower request per flower. The routed
 * tests show that reads go out one at a time in list order, each after the previous answer, and
 * that ids stay full 64-bit integers. They also show that lists arriving while reads are pending
 * are read after the current ones, and that each list logs one line.
 */
#include "handlers/flower_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "platform/event_pump.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::LogLines;
using testing::Records;
using testing::SwitchCase;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

using Lines = std::vector<std::string>;
// 2^53 + 1: a double would read it as its neighbour; the wire's 8-byte integer keeps it.
constexpr int64_t kBigId = 9007199254740993;

void Prepare(session::GameSession& s) {
  s.responses.answered = 5;
  // A nonzero answered and an old shared answer show which rows overwrite them.
  protocol::JsonParse(s.responses.shared_answer, "{'old':1}");
}

// Without a link the reads are refused at once; the text is logged all the same.
TEST(FlowerHandlers, EachActionWritesItsRecordsAndLog) {
  HandlerProgram h;
  ASSERT_TRUE(h.loaded);
  // In the offline log, flower types 0, 1 and 2 add 送你1, 9 or 999 朵鲜花 after the sender's name, and
  // any other type adds the name alone. A list that adds nothing logs no line.
  const std::vector<SwitchCase> cases = {
      {"flower info kept",
       "Get_flower_info",
       "{'flowers':[{'pid':7}]}",
       [](Records& r) { r.shared_answer = R"({"flowers":[{"pid":7}]})"; },
       {}},
      {"offline flowers of every type, no separator",
       "Get_offline_flower_info",
       "{'flowers':[{'id':1,'nick_name':'甲','flower_type':0},"
       "{'id':2,'nick_name':'乙','flower_type':1},{'id':3,'nick_name':'丙','flower_type':2},"
       "{'id':4,'nick_name':'丁','flower_type':3},{'id':5,'nick_name':'<b>戊</"
       "b>','flower_type':-1}]}",
       nullptr,
       {"[送花]甲送你1朵鲜花乙送你9朵鲜花丙送你999朵鲜花丁<b>戊</b>"}},
      {"offline flower without a name",
       "Get_offline_flower_info",
       "{'flowers':[{'id':1,'flower_type':2}]}",
       nullptr,
       {"[送花]送你999朵鲜花"}},
      {"no offline flowers", "Get_offline_flower_info", "{'flowers':[]}", nullptr, {}},
      {"offline list missing", "Get_offline_flower_info", "{}", nullptr, {}},
      {"one unnamed flower of another type",
       "Get_offline_flower_info",
       "{'flowers':[{'id':1,'nick_name':'','flower_type':7}]}",
       nullptr,
       {}},
      {"other player's flowers", "Get_other_player_flower_info", "{}", nullptr, {}},
      {"read", "Read_flower", "{}", nullptr, {}},
      {"sent", "Send", "{}", [](Records& r) { r.answered = 1; }, {"[鲜花]送花成功"}},
      {"action in other case", "send", "{}", nullptr, {}},
      {"unknown action", "Get_flower_list", "{'flowers':[]}", nullptr, {}},
  };
  h.RunCases(HandleFlowerResponse, cases, Prepare);
}

// A game speaking the carried definition with the core switches installed.
struct FlowerGame {
  FlowerGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
  }
  // Handlers are registered in a table shared by all tests, so every routed module's handler is
  // removed here to keep later tests from seeing them.
  ~FlowerGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  // Every request the server saw must be a Read_flower. Its id is read as a 64-bit integer so that
  // kBigId is not rounded.
  std::vector<int64_t> ReadIds() const {
    std::vector<int64_t> ids;
    for (const ReceivedRequest& q : g.server.requests()) {
      EXPECT_EQ(q.Key(), "Flower.Read_flower");
      ids.push_back(protocol::JsonMemberInt64(q.fields, "id"));
    }
    return ids;
  }
  ConnectedGame g;
  bool loaded = false;
};

TEST(FlowerHandlers, EachOfflineFlowerIsReadInTurnAfterItsAnswer) {
  FlowerGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  ASSERT_TRUE(protocol::HasResponseHandler("Flower"));
  std::vector<int64_t> sent_at;
  // Each read is answered 300 later, and its send time is recorded so the spacing of reads can be
  // checked.
  r.g.server.On("Flower.Read_flower", [&](FakeGameServer& s, const ReceivedRequest&) {
    sent_at.push_back(r.g.Now());
    s.SendLater(300, s.Frame("Flower.Read_flower", "{}"));
  });
  r.g.server.Push("Flower.Get_offline_flower_info",
                  "{'flowers':[{'id':" + std::to_string(kBigId) +
                      ",'nick_name':'甲','flower_type':1},"
                      "{'id':12,'nick_name':'乙','flower_type':3}]}");
  // Waits for the log line, then pumps 500 more so that a stray extra read would show up.
  platform::WaitPumpingUntil(r.g.program.clock, 5000,
                             [&] { return !LogLines(r.g.program.ui).empty(); });
  platform::WaitPumpingEvents(r.g.program.clock, 500);
  EXPECT_EQ(r.ReadIds(), (std::vector<int64_t>{kBigId, 12}));
  ASSERT_EQ(sent_at.size(), 2u);
  EXPECT_GE(sent_at[1] - sent_at[0], 300);  // the second read waited for the first answer
  // Type 1 gives 9 flowers; 乙's type 3 adds only the name.
  EXPECT_EQ(LogLines(r.g.program.ui), Lines{"[送花]甲送你9朵鲜花乙"});
}

TEST(FlowerHandlers, AListArrivingDuringTheReadsIsReadAfterThem) {
  FlowerGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  int reads = 0;
  r.g.server.On("Flower.Read_flower", [&](FakeGameServer& s, const ReceivedRequest&) {
    // Two more lists arrive while the first read waits for its answer.
    if (++reads == 1) {
      s.Push("Flower.Get_offline_flower_info",
             "{'flowers':[{'id':21,'nick_name':'乙','flower_type':0},"
             "{'id':22,'nick_name':'丙','flower_type':2}]}");
      s.Push("Flower.Get_offline_flower_info",
             "{'flowers':[{'id':31,'nick_name':'丁','flower_type':1}]}");
    }
    s.SendLater(200, s.Frame("Flower.Read_flower", "{}"));
  });
  r.g.server.Push("Flower.Get_offline_flower_info",
                  "{'flowers':[{'id':11,'nick_name':'甲','flower_type':1},"
                  "{'id':12,'nick_name':'甲二','flower_type':0}]}");
  platform::WaitPumpingUntil(r.g.program.clock, 10000,
                             [&] { return LogLines(r.g.program.ui).size() >= 3; });
  platform::WaitPumpingEvents(r.g.program.clock, 500);
  // All reads of the first list come before those of the two later lists, which follow in arrival
  // order.
  EXPECT_EQ(r.ReadIds(), (std::vector<int64_t>{11, 12, 21, 22, 31}));
  // Each list logs its own line.
  EXPECT_EQ(LogLines(r.g.program.ui),
            (Lines{"[送花]甲送你9朵鲜花甲二送你1朵鲜花", "[送花]乙送你1朵鲜花丙送你999朵鲜花",
                   "[送花]丁送你9朵鲜花"}));
}

}  // namespace
}  // namespace handlers
