/*
 * Tests batching several requests into one frame and sending it with a wait for a chosen answer.
 * BuildBatchPacket is checked byte for byte: one little-endian length, then per item its module
 * and action ids, its encoded fields and the trailer of the link chosen by cross; it also rewrites
 * each item's params and records the last item as the session's last request. SendBatchAndWait is
 * checked against the fake server for routing of every answer, for ending the wait on the awaited
 * key, and for refusal by the state of the targeted link.
 */
#include "link/batch.h"

#include <gtest/gtest.h>

#include "link/route_recorder.h"
#include "platform/numbered_file.h"
#include "support/connected_game.h"

namespace protocol {
namespace {

using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReadWholeFile;
using testing_support::RouteRecorder;

// Two items in two modules, each with its own ids and trailer; the single quotes in their params
// are rewritten by the builder.
std::vector<BatchItem> MoveAndQuest() {
  return {MakeBatchItem("Town", "Move", "{'to_x':300,'to_y':-2}"),
          MakeBatchItem("Quest", "Update_quest", "{'quest_id':70000}")};
}

TEST(BuildBatchPacket, TwoItemsMakeOneFrameWithATrailerPerItem) {
  struct Case {
    int cross;
    std::vector<uint8_t> trailer;  // of the link the batch goes on
  };
  // game_trailer 0x01020304 goes out low byte first as 04 03 02 01, and cross_trailer -2 as FE FF
  // FF FF.
  const Case cases[] = {
      {0, {0x04, 0x03, 0x02, 0x01}},
      {1, {0xFE, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    ConnectedGame g;
    ASSERT_TRUE(g.loaded);
    g.session->connection.game_trailer = 0x01020304;
    g.session->connection.cross_trailer = -2;
    std::vector<BatchItem> items = MoveAndQuest();
    const EncodedRequest frame = BuildBatchPacket(*g.session, items, c.cross);

    // The length counts what follows it: 2 id bytes + 4 field bytes + 4 trailer + 6 quest bytes +
    // 4 trailer = 20.
    std::vector<uint8_t> expected = {0x14, 0x00, 0x00, 0x00,   // 20 bytes follow
                                     10,   2,                  // Town.Move
                                     0x2C, 0x01, 0xFE, 0xFF};  // to_x 300, to_y -2
    expected.insert(expected.end(), c.trailer.begin(), c.trailer.end());
    // 70000 is 0x00011170, written low byte first.
    const std::vector<uint8_t> quest = {50, 1, 0x70, 0x11, 0x01, 0x00};  // quest_id 70000
    expected.insert(expected.end(), quest.begin(), quest.end());
    expected.insert(expected.end(), c.trailer.begin(), c.trailer.end());
    EXPECT_TRUE(frame.ok);
    EXPECT_EQ(frame.bytes, expected) << "cross " << c.cross;

    // The items' own texts get their quotes replaced; the last one is remembered.
    EXPECT_EQ(items[0].params, "{\"to_x\":300,\"to_y\":-2}");
    EXPECT_EQ(g.session->connection.last_request, "Quest<->Update_quest:{\"quest_id\":70000}");
  }
}

TEST(BuildBatchPacket, NoItemsIsALengthOfZero) {
  ConnectedGame g;
  std::vector<BatchItem> none;
  // An empty batch is still a frame: only its four-byte length of 0.
  EXPECT_EQ(BuildBatchPacket(*g.session, none, 0).bytes, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(BuildBatchPacket, DebugFileGetsEveryItemOnEitherLink) {
  for (int cross : {0, 1}) {
    ConnectedGame g;
    const auto path = g.program.RunDir() / "debug.txt";
    const int file = platform::OpenNumberedFile(path);
    ASSERT_GT(file, 0);
    // With ProtocolLogFile set, the builder writes each item as SED::module<->action:params and
    // two CRLFs, on the cross link as on the game link.
    g.session->events.holy_land.ProtocolLogFile = file;
    std::vector<BatchItem> items = MoveAndQuest();
    BuildBatchPacket(*g.session, items, cross);
    platform::CloseNumberedFile(file);
    EXPECT_EQ(ReadWholeFile(path),
              "SED::Town<->Move:{\"to_x\":300,\"to_y\":-2}\r\n\r\n"
              "SED::Quest<->Update_quest:{\"quest_id\":70000}\r\n\r\n")
        << "cross " << cross;
  }
}

TEST(SendBatchAndWait, OneFrameOutBothAnswersRoutedTheAwaitedOneEndsTheWait) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  g.session->connection.game_trailer = 9;
  // Town.Move is answered at once, the awaited Notify.Quest_change only 2000 ms after the quest
  // request, so the wait must outlast the first answer.
  g.server.Answer("Town.Move", "Town.Move", "{'to_x':300,'to_y':-2}");
  g.server.On("Quest.Update_quest", [](FakeGameServer& s, const auto&) {
    s.SendLater(2000, s.Frame("Notify.Quest_change", "{'quest_id':70000}"));
  });
  RouteRecorder town("Town");
  RouteRecorder notify("Notify");

  std::vector<BatchItem> items = MoveAndQuest();
  const int64_t start = g.Now();
  // The awaited key, Notify.Quest_change, is no item of the batch, so it need not match any
  // request sent.
  EXPECT_EQ(SendBatchAndWait(*g.session, items, "Notify.Quest_change", 0, false, 0), 1);
  // The Town answer came at once but was not the awaited one.
  EXPECT_GE(g.Now() - start, 2000);
  EXPECT_LT(g.Now() - start, 3000);

  // Both items arrived in a single frame, each carrying game_trailer 9 since cross is 0.
  EXPECT_EQ(g.server.frames_received(), 1);
  ASSERT_EQ(g.server.requests().size(), 2u);
  EXPECT_EQ(g.server.requests()[0].Key(), "Town.Move");
  EXPECT_EQ(JsonToText(g.server.requests()[0].fields), "{\"to_x\":300,\"to_y\":-2}");
  EXPECT_EQ(g.server.requests()[1].Key(), "Quest.Update_quest");
  EXPECT_EQ(JsonToText(g.server.requests()[1].fields), "{\"quest_id\":70000}");
  EXPECT_EQ(g.server.requests()[0].trailer, 9);
  EXPECT_EQ(g.server.requests()[1].trailer, 9);
  // Each recorder sees only its own module's answers, so the early Town answer was routed, not
  // dropped, while the wait went on.
  EXPECT_EQ(town.seen, (std::vector<std::string>{"Move:{\"to_x\":300,\"to_y\":-2}"}));
  EXPECT_EQ(notify.seen, (std::vector<std::string>{"Quest_change:{\"quest_id\":70000}"}));
  // The wait counter is back at 0 once the awaited answer has arrived.
  EXPECT_EQ(g.session->connection.wait_counter, 0);
}

TEST(SendBatchAndWait, SentOrRefusedByTheStateOfItsOwnLink) {
  struct Case {
    const char* name;
    std::string host;
    int state;
    int cross_state;
    int cross;
    int expected;
  };
  // A batch is judged by the state of the link it goes on: a lost cross link does not stop a game
  // batch, and an empty host refuses even with both links in state 2.
  const Case cases[] = {
      {"cross link lost, game batch", "127.0.0.1", 2, 4, 0, 1},
      {"game link lost", "127.0.0.1", 4, 2, 0, 0},
      {"cross link lost, cross batch", "127.0.0.1", 2, 4, 1, 0},
      {"no game entered", "", 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    g.session->connection.cross_link = g.Connect(session::LinkKind::Cross, "KF_7");
    g.session->connection.host = c.host;
    g.session->state = c.state;
    g.session->cross_state = c.cross_state;
    std::vector<BatchItem> items = MoveAndQuest();
    EXPECT_EQ(SendBatchAndWait(*g.session, items, "Quest.Update_quest", 3, true, c.cross),
              c.expected)
        << c.name;
    // The last item is remembered whether or not the batch went out.
    EXPECT_EQ(g.session->connection.last_request, "Quest<->Update_quest:{\"quest_id\":70000}")
        << c.name;
    // A refused batch still takes the awaited key and wait counter 3 from its arguments.
    if (c.expected == 0) {
      // A refused batch leaves its wait for the tick to run out.
      EXPECT_EQ(g.session->connection.awaited, "Quest.Update_quest") << c.name;
      EXPECT_EQ(g.session->connection.wait_counter, 3) << c.name;
      // Pumping events for 4100 ms lets the tick count the refused wait down to 0.
      platform::WaitPumpingEvents(g.program.clock, 4100);
      EXPECT_EQ(g.session->connection.wait_counter, 0) << c.name;
    } else {
      // A short pump lets a sent frame reach the server before frames_received is read.
      platform::WaitPumpingEvents(g.program.clock, 200);
    }
    // One frame when sent, none when refused.
    EXPECT_EQ(g.server.frames_received(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace protocol
