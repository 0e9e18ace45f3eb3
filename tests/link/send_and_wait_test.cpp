/*
 * Checks SendRequestAndWait. It encodes a parameter text by the request's fields and sends it on
 * the game link, or on the cross link with OnCross. It sets connection.awaited to Module.Action,
 * then pumps events until that answer is routed, its counter runs out or the link closes. It
 * returns 1 once the request has gone out, even with no answer, and 0 when it is refused or the
 * send fails. Answers are routed through the router's switches during the wait, so notifications
 * and nested calls from handlers run inside it; connection.waits holds one entry per open call,
 * bounded by kMaxWaitDepth. All times are virtual milliseconds.
 */
#include "link/send_and_wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>

#include "link/definition_loader.h"
#include "link/route_recorder.h"
#include "link/router.h"
#include "support/connected_game.h"

namespace protocol {
namespace {

using testing_support::ConnectedGame;
using testing_support::FakeGameServer;

using Recorded = testing_support::RouteRecorder;

TEST(SendRequestAndWait, RequestIsAnsweredRoutedAndEndsTheWait) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // The game link's trailer value is copied into the request frame, as the trailer check below
  // shows.
  g.session->connection.game_trailer = 77;
  g.server.Answer("Player.Check", "Player.Check", "{'state':7}");
  Recorded player("Player");

  const int64_t start = g.Now();
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
  EXPECT_EQ(player.seen, (std::vector<std::string>{"Check:{\"state\":7}"}));
  // An answer that comes at once ends the call after the fixed 300 ms pause.
  EXPECT_GE(g.Now() - start, 300);
  EXPECT_LT(g.Now() - start, 1000);
  ASSERT_EQ(g.server.requests().size(), 1u);
  EXPECT_EQ(g.server.requests()[0].Key(), "Player.Check");
  EXPECT_EQ(g.server.requests()[0].trailer, 77);
  // last_request keeps the sent text as Module<->Action:<fields>; the counter is back at 0, and
  // awaited stays set after the wait has ended.
  EXPECT_EQ(g.session->connection.last_request, "Player<->Check:{}");
  EXPECT_EQ(g.session->connection.wait_counter, 0);
  EXPECT_EQ(g.session->connection.awaited, "Player.Check");
}

TEST(SendRequestAndWait, ParametersAreEncodedByTheRequestFields) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  g.server.Answer("Town.Move", "Town.Move", "{'to_x':5,'to_y':6}");
  // Both values pass the Int field check, 300 and -2 included, and the sent fields come back as
  // double-quoted JSON.
  EXPECT_EQ(SendRequestAndWait(*g.session, "Town", "Move", "{'to_x':300,'to_y':-2}"), 1);
  ASSERT_EQ(g.server.requests().size(), 1u);
  EXPECT_EQ(JsonToText(g.server.requests()[0].fields), "{\"to_x\":300,\"to_y\":-2}");
  EXPECT_EQ(g.session->connection.last_request, "Town<->Move:{\"to_x\":300,\"to_y\":-2}");
}

TEST(SendRequestAndWait, AnswerDeliveredByteByByteIsRoutedOnce) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // The answer arrives one byte per write, so it is routed only once the last byte is in.
  g.server.On("Player.Info", [](FakeGameServer& s, const auto&) {
    s.Send(s.Frame("Player.Info", "{'nickname':'张三','level':30,'server_time':1700000000}"),
           FakeGameServer::Split::kSingleBytes);
  });
  Recorded player("Player");
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Info", "{}"), 1);
  EXPECT_EQ(player.seen,
            (std::vector<std::string>{
                "Info:{\"nickname\":\"张三\",\"level\":30,\"server_time\":1700000000}"}));
}

TEST(SendRequestAndWait, ThreeFramesInOneWriteAreRoutedInOrderOnceEach) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // Three frames come in one write, the middle one compressed: each goes to its own switch in
  // write order, and only the last, Player.Check, ends the wait.
  g.server.On("Player.Check", [](FakeGameServer& s, const auto&) {
    std::vector<uint8_t> all = s.Frame("Notify.Coins_change", "{'coins':5}");
    for (const auto& f :
         {s.CompressedFrame("Item.Get_all_items", "{'items':[{'item_id':9,'num':2}]}"),
          s.Frame("Player.Check", "{'state':1}")}) {
      all.insert(all.end(), f.begin(), f.end());
    }
    s.Send(all);
  });
  std::vector<std::string> order;
  Recorded notify("Notify", [&](const std::string& a) { order.push_back("Notify." + a); });
  Recorded item("Item", [&](const std::string& a) { order.push_back("Item." + a); });
  Recorded player("Player", [&](const std::string& a) { order.push_back("Player." + a); });
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"Notify.Coins_change", "Item.Get_all_items",
                                             "Player.Check"}));
  EXPECT_EQ(item.seen,
            (std::vector<std::string>{"Get_all_items:{\"items\":[{\"item_id\":9,\"num\":2}]}"}));
}

TEST(SendRequestAndWait, UnansweredRequestEndsWithTheCounterInVirtualTime) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // A real timer beside the virtual one shows the wait passes in virtual time: over 4 s virtual in
  // under 3 s real.
  QElapsedTimer real;
  real.start();
  const int64_t start = g.Now();
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
  const int64_t waited = g.Now() - start;
  EXPECT_GE(waited, 4000);  // the counter starts at 5 and the first tick may come at once
  EXPECT_LE(waited, 6200);
  EXPECT_LT(real.elapsed(), 3000);

  const int64_t start2 = g.Now();
  // Timeout(0) skips the counter and leaves only the 300 ms pause; the result is still 1, since
  // the request went out.
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}", WaitOptions().Timeout(0)), 1);
  EXPECT_LT(g.Now() - start2, 1000);  // only the 300 ms pause
}

// One game serves every case; each case counts how many requests reach the server during it, which
// must match the result.
TEST(SendRequestAndWait, RefusedWithoutHostOrOnALostLink) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  struct Case {
    const char* name;
    std::string host;
    int state;
    int cross_state;
    int cross;
    int expected;
  };
  // No host, or a game state of 4, refuses any send. A cross_state of 4 refuses only a request
  // meant for the cross link; the same settings with cross 0 still send on the game link.
  const Case cases[] = {
      {"no host", "", 2, 0, 0, 0},
      {"game link lost", "127.0.0.1", 4, 0, 0, 0},
      {"cross link lost", "127.0.0.1", 2, 4, 1, 0},
      {"cross lost, game link fine", "127.0.0.1", 2, 4, 0, 1},
  };
  for (const Case& c : cases) {
    g.session->connection.host = c.host;
    g.session->state = c.state;
    g.session->cross_state = c.cross_state;
    WaitOptions options;
    options.cross = c.cross;
    // A timeout of 0 keeps each sent case down to the fixed pause.
    options.use_timeout = true;
    options.timeout = 0;
    const size_t before = g.server.requests().size();
    EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}", options), c.expected)
        << c.name;
    platform::WaitPumpingEvents(g.program.clock, 200);
    EXPECT_EQ(g.server.requests().size() - before, static_cast<size_t>(c.expected)) << c.name;
  }
}

TEST(SendRequestAndWait, SendFailurePausesAndLeavesTheWaitForTheTick) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // Without a game link the send fails: the call pauses at least 1000 ms and returns 0, but
  // awaited and the counter stay set, and the periodic tick counts the wait down to 0 within 6 s.
  g.session->connection.game_link.reset();
  const int64_t start = g.Now();
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 0);
  EXPECT_GE(g.Now() - start, 1000);
  EXPECT_EQ(g.session->connection.awaited, "Player.Check");
  EXPECT_GT(g.session->connection.wait_counter, 0);
  platform::WaitPumpingEvents(g.program.clock, 6000);
  EXPECT_EQ(g.session->connection.wait_counter, 0);
}

TEST(SendRequestAndWait, WrongKindOfValueSendsNothing) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // Text where the Int field to_x is expected fails encoding, so nothing goes out and an error
  // line is logged.
  EXPECT_EQ(SendRequestAndWait(*g.session, "Town", "Move", "{'to_x':'east','to_y':1}"), 0);
  platform::WaitPumpingEvents(g.program.clock, 200);
  EXPECT_TRUE(g.server.requests().empty());
  EXPECT_NE(g.program.ui.LogText().find("[错误]"), std::string::npos);
}

// Item.Sort_item counts its items in a "Byte": 128 or more would reach the server negative.
TEST(SendRequestAndWait, ArrayPastItsCountsRangeSendsNothing) {
  struct Case {
    int items;
    int result;
  };
  // 127 items fit; 128 and 255 are refused before sending, with an error line. The built-in
  // protocol supplies Item.Sort_item, and Timeout(1) keeps the sent case short.
  for (const Case c : {Case{127, 1}, Case{128, 0}, Case{255, 0}}) {
    SCOPED_TRACE(c.items);
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    ASSERT_TRUE(LoadBuiltInProtocol(*g.session));
    std::string items;
    for (int i = 0; i < c.items; ++i) {
      items += (i ? ",{'item_id':" : "{'item_id':") + std::to_string(i + 1) +
               ",'original_pos_infos':[],'num':1}";
    }
    EXPECT_EQ(SendRequestAndWait(*g.session, "Item", "Sort_item",
                                 "{'is_bag':1,'items':[" + items + "]}", WaitOptions().Timeout(1)),
              c.result);
    platform::WaitPumpingEvents(g.program.clock, 200);
    if (c.result == 1) {
      ASSERT_EQ(g.server.requests().size(), 1u);
      EXPECT_EQ(JsonArrayLength(JsonGetMember(g.server.requests()[0].fields, "items")), c.items);
      EXPECT_EQ(g.program.ui.LogText().find("[错误]"), std::string::npos);
    } else {
      EXPECT_TRUE(g.server.requests().empty());
      EXPECT_NE(g.program.ui.LogText().find("[错误]"), std::string::npos);
    }
  }
}

TEST(SendRequestAndWait, NotificationDuringTheWaitIsRoutedWithoutEndingIt) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  g.server.On("Player.Check", [](FakeGameServer& s, const auto&) {
    // The push comes at once and the answer 2 s later, and the push is routed without ending the
    // wait. 123456789012 is past 32 bits and must come through whole.
    s.Push("Notify.Coins_change", "{'coins':123456789012}");
    s.SendLater(2000, s.Frame("Player.Check", "{'state':3}"));
  });
  Recorded notify("Notify");
  Recorded player("Player");
  const int64_t start = g.Now();
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
  EXPECT_GE(g.Now() - start, 2000);
  EXPECT_EQ(notify.seen, (std::vector<std::string>{"Coins_change:{\"coins\":123456789012}"}));
  EXPECT_EQ(player.seen, (std::vector<std::string>{"Check:{\"state\":3}"}));
  // Notify redraws the countdowns, the player and the bag; Player the player.
  const auto& r = g.program.ui.refreshes;
  EXPECT_EQ(std::count(r.begin(), r.end(), platform::Panel::BagLists), 1);
  EXPECT_EQ(std::count(r.begin(), r.end(), platform::Panel::CountdownLabels), 1);
  // There are two player redraws: one from Notify and one from Player.Check.
  EXPECT_EQ(std::count(r.begin(), r.end(), platform::Panel::Player), 2);
}

TEST(SendRequestAndWait, NestedSendInAHandlerDoesNotEndTheOuterWait) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // The outer answer comes late; meanwhile a notification makes a handler send
  // a request of its own, answered at once.
  g.server.On("Player.Info", [](FakeGameServer& s, const auto&) {
    // The notification's handler below sends Town.Move, answered at once, while the outer
    // Player.Info answer is still 3 s away.
    s.Push("Notify.Quest_change", "{'quest_id':8}");
    s.SendLater(3000, s.Frame("Player.Info", "{'nickname':'outer','level':1,'server_time':5}"));
  });
  g.server.Answer("Town.Move", "Town.Move", "{'to_x':1,'to_y':2}");
  int inner_result = -1;
  int64_t inner_done = 0;
  Recorded notify("Notify", [&](const std::string&) {
    inner_result = SendRequestAndWait(*g.session, "Town", "Move", "{'to_x':1,'to_y':2}");
    inner_done = g.Now();
  });
  Recorded town("Town");
  Recorded player("Player");

  const int64_t start = g.Now();
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Info", "{}"), 1);
  EXPECT_EQ(inner_result, 1);
  // The inner call finishes long before the outer answer, and its answer does not end the outer
  // wait, which lasts past 3 s; both waits are gone afterwards.
  EXPECT_LT(inner_done - start, 2000);
  EXPECT_GE(g.Now() - start, 3000);  // the outer caller waited for its own answer
  EXPECT_EQ(town.seen.size(), 1u);
  EXPECT_EQ(player.seen.size(), 1u);
  EXPECT_TRUE(g.session->connection.waits.empty());
}

TEST(SendRequestAndWait, HandlersThatSendFromEveryPushStopAtTheDepthBound) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // Every request brings a push whose handler sends again, without a guard of its
  // own: only the bound stops the nesting.
  g.server.On("Town.Move", [](FakeGameServer& s, const auto&) {
    s.Push("Notify.Quest_change", "{'quest_id':8}");
  });
  size_t deepest = 0;
  std::vector<int> results;
  Recorded notify("Notify", [&](const std::string&) {
    // The depth is sampled inside each handler, while every call above it is still waiting.
    deepest = std::max(deepest, g.session->connection.waits.size());
    results.push_back(SendRequestAndWait(*g.session, "Town", "Move", "{'to_x':1,'to_y':2}"));
  });

  EXPECT_EQ(SendRequestAndWait(*g.session, "Town", "Move", "{'to_x':1,'to_y':2}"), 1);
  // Requests go out until kMaxWaitDepth calls are open; the next nested call is refused with 0 and
  // one error log line, and each sent call returns 1 as the stack unwinds.
  EXPECT_EQ(deepest, kMaxWaitDepth);
  EXPECT_EQ(g.server.requests().size(), kMaxWaitDepth);
  ASSERT_EQ(results.size(), kMaxWaitDepth);
  // The innermost call returns first.
  EXPECT_EQ(results.front(), 0) << "the request past the bound is refused";
  EXPECT_EQ(std::count(results.begin(), results.end(), 1), static_cast<long>(kMaxWaitDepth) - 1);
  EXPECT_EQ(testing_support::LogLines(g.program.ui),
            std::vector<std::string>{"[错误]等待层数过多,未发送:Town.Move"});
  EXPECT_TRUE(g.session->connection.waits.empty());
  EXPECT_EQ(g.session->state, 2) << "the link stays open";
  // Once unwound, requests go out again.
  g.server.Answer("Player.Check", "Player.Check", "{'state':7}");
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
}

TEST(SendRequestAndWait, PartialFrameReceivedBeforeASendIsKept) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  const std::vector<uint8_t> notice = g.server.Frame("Notify.Coins_change", "{'coins':42}");
  // Half a notification arrives before the request. The send must keep these bytes, so the rest,
  // sent together with the answer, completes the frame.
  const size_t half = notice.size() / 2;
  g.server.Send(std::vector<uint8_t>(notice.begin(), notice.begin() + half));
  platform::WaitPumpingEvents(g.program.clock, 100);
  ASSERT_EQ(g.session->connection.game_buffer.size(), half);

  g.server.On("Player.Check", [&](FakeGameServer& s, const auto&) {
    std::vector<uint8_t> rest(notice.begin() + half, notice.end());
    const auto answer = s.Frame("Player.Check", "{'state':1}");
    rest.insert(rest.end(), answer.begin(), answer.end());
    s.Send(rest);
  });
  Recorded notify("Notify");
  Recorded player("Player");
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
  EXPECT_EQ(notify.seen, (std::vector<std::string>{"Coins_change:{\"coins\":42}"}));
  EXPECT_EQ(player.seen.size(), 1u);
  EXPECT_TRUE(g.session->connection.game_buffer.empty());
}

TEST(SendRequestAndWait, LateAnswerOfTheSameRequestEndsTheNextWait) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  g.server.On("Player.Check", [](FakeGameServer& s, const auto&) {
    // The answer comes 6 s after the request, after the first wait has timed out.
    s.SendLater(6000, s.Frame("Player.Check", "{'state':1}"));
  });
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);  // times out
  const int64_t start = g.Now();
  // The second request awaits the same Player.Check, so the first request's late answer ends it in
  // under 4 s.
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
  // The first request's late answer (due about 6 s after it) ends the second wait.
  EXPECT_LT(g.Now() - start, 4000);
}

TEST(SendRequestAndWait, AnswerOfAnUnroutedModuleStillEndsItsWait) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // Role_realm is outside the routing table, yet its answer still ends the wait well within a
  // second.
  g.server.Answer("Role_realm.All_role_realm", "Role_realm.All_role_realm", "{'n':1}");
  const int64_t start = g.Now();
  EXPECT_EQ(SendRequestAndWait(*g.session, "Role_realm", "All_role_realm", "{}"), 1);
  EXPECT_LT(g.Now() - start, 1000);
}

TEST(SendRequestAndWait, LinkClosedDuringTheWaitEndsIt) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  int closed = 0;
  // Marks the session lost (state 4) when the game link closes; the server closes its clients as
  // soon as the request arrives.
  SetLinkClosedHandler([&](session::GameSession& s, session::GameLink& link) {
    ++closed;
    if (link.kind == session::LinkKind::Game) s.state = 4;
  });
  g.server.On("Player.Check", [](FakeGameServer& s, const auto&) { s.CloseClients(); });
  const int64_t start = g.Now();
  // A close ends the wait at once, and the call still returns 1 because the request had gone out.
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}"), 1);
  EXPECT_LT(g.Now() - start, 2000);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(g.session->state, 4);
  SetLinkClosedHandler(nullptr);
}

TEST(SendRequestAndWait, FrameLongerThanTheBoundIsAProtocolErrorThatClosesTheLink) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  int closed = 0;
  SetLinkClosedHandler([&](session::GameSession&, session::GameLink&) { ++closed; });
  // The header claims 32 MiB, more than the frame bound allows: a protocol error is logged and the
  // link is closed once, without waiting for the rest.
  g.server.Send({0x01, 0x00, 0x00, 0x02, 187, 2});  // claims 32 MiB
  platform::WaitPumpingEvents(g.program.clock, 500);
  EXPECT_EQ(closed, 1);
  EXPECT_NE(g.program.ui.LogText().find("[协议]"), std::string::npos);
  SetLinkClosedHandler(nullptr);
}

}  // namespace
}  // namespace protocol
