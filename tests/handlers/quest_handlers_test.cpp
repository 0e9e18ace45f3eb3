/*
 * Tests the quest response switch and the two request senders that handlers call.
 * RequestUpdateQuest and RequestEndPractice each send one request to a fake server and block until
 * their awaited message arrives or a timeout passes, timed on the game's clock. On a lost link
 * both refuse and send nothing.
 */
#include "handlers/quest_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/practice_requests.h"
#include "link/definition_loader.h"
#include "platform/event_pump.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;

TEST(QuestHandlers, UpdateQuestSetsTheResult) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"quest updated", "Update_quest", "{'quest_id':1001}", [](Records& r) { r.result = 1; }, {}},
      {"unknown", "Update_Quest", "{}", nullptr, {}},
  };
  // result starts at 0, so only an exact Update_quest sets it to 1. "Update_Quest" differs in
  // letter case and is ignored.
  h.RunCases(HandleQuestResponse, cases, [](session::GameSession& s) { s.responses.result = 0; });
}

// The two senders of this library that handlers call, each against the fake server.
TEST(HandlerSenders, WaitForTheirAwaitedMessage) {
  struct Case {
    const char* name;
    std::function<int(session::GameSession&)> send;
    const char* request;
    std::function<void(FakeGameServer&)> script;
    int64_t min_ms;
    int64_t max_ms;
  };
  // min_ms and max_ms bound the time spent in the send. An awaited message ends the wait within
  // 300 to 1000 ms. Without it, the quest hand-in waits 2 to 4.2 s and the practice end 4 to 6.2
  // s.
  const Case cases[] = {
      {"quest hand-in answered by the quest change", RequestUpdateQuest, "Quest.Update_quest",
       [](FakeGameServer& s) {
         s.On("Quest.Update_quest", [](FakeGameServer& server, const auto&) {
           server.Push("Quest.Update_quest", "{'quest_id':1}");
           server.Push("Notify.Quest_change", "{'quest_id':2,'state':1}");
         });
       },
       300, 1000},
      // Its own answer does not end the wait: only the quest change does, or 3 s.
      {"quest hand-in without the quest change", RequestUpdateQuest, "Quest.Update_quest",
       [](FakeGameServer& s) { s.Answer("Quest.Update_quest", "Quest.Update_quest", "{}"); }, 2000,
       4200},
      {"practice ended", RequestEndPractice, "Practice.End_practice",
       [](FakeGameServer& s) { s.Answer("Practice.End_practice", "Practice.End_practice", "{}"); },
       300, 1000},
      {"practice end unanswered", RequestEndPractice, "Practice.End_practice",
       [](FakeGameServer&) {}, 4000, 6200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectedGame g;
    ASSERT_TRUE(g.connected);
    ASSERT_TRUE(protocol::LoadBuiltInProtocol(*g.session));
    c.script(g.server);
    const int64_t start = g.Now();
    EXPECT_EQ(c.send(*g.session), 1);
    EXPECT_GE(g.Now() - start, c.min_ms);
    EXPECT_LE(g.Now() - start, c.max_ms);
    // Each send produces exactly one request, whatever becomes of its answer.
    ASSERT_EQ(g.server.requests().size(), 1u);
    EXPECT_EQ(g.server.requests()[0].Key(), c.request);
  }
}

TEST(HandlerSenders, RefuseOnALostLink) {
  ConnectedGame g;
  ASSERT_TRUE(protocol::LoadBuiltInProtocol(*g.session));
  // With the session state set to 4, both senders return 0. After 200 ms of pumping, the server
  // has still received nothing.
  g.session->state = 4;
  EXPECT_EQ(RequestUpdateQuest(*g.session), 0);
  EXPECT_EQ(RequestEndPractice(*g.session), 0);
  platform::WaitPumpingEvents(200);
  EXPECT_TRUE(g.server.requests().empty());
}

}  // namespace
}  // namespace handlers
