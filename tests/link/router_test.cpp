/*
 * Checks the router, which takes bytes from a session's links and cuts them into frames. It looks
 * up module and action in the loaded definitions, hands each decoded answer to the switch
 * registered for its module, then asks for that module's panel redraws. Each case gets a
 * ConnectedGame whose server pushes frames to client 0 (the game link) or client 1 (the next link
 * a case connects); RouteRecorder switches capture what was routed and on which link. The cases
 * cover debug logging, framing across and within data events, unknown ids, the fixed routing
 * table, turns for timers during a long burst, tolerated odd answers, and memory released on a
 * lost link.
 */
#include "link/router.h"

#include <gtest/gtest.h>

#include <QSignalBlocker>
#include <cstdint>

#include "link/route_recorder.h"
#include "link/send_and_wait.h"
#include "platform/numbered_file.h"
#include "support/connected_game.h"

namespace protocol {
namespace {

using platform::Panel;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::PanelsAskedFor;
using testing_support::ReadWholeFile;
using testing_support::RouteRecorder;

// Client indices follow the order in which links connect to the server: the game link first, then
// the one a case adds.
constexpr size_t kGameClient = 0;
constexpr size_t kSecondClient = 1;

// 200 ms of virtual time is enough for a written frame to be read and routed.
void Pump(ConnectedGame& g, int ms = 200) { platform::WaitPumpingEvents(g.program.clock, ms); }

// The same frame on the cross link is written to the debug file with a Cross: prefix and reaches
// the switch with link 1 instead of 0. The answer is written as double-quoted JSON followed by two
// CRLFs.
TEST(Router, DebugFileLineTellsTheCrossLinkApart) {
  struct Case {
    size_t client;
    const char* expected;
  };
  const Case cases[] = {
      {kGameClient, "Player.Check=>{\"state\":7}\r\n\r\n"},
      {kSecondClient, "Cross:Player.Check=>{\"state\":7}\r\n\r\n"},
  };
  for (const Case& c : cases) {
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    g.session->connection.cross_link = g.Connect(session::LinkKind::Cross, "KF_3");
    const auto path = g.program.RunDir() / "debug.txt";
    // The numbered handle must be positive before it becomes the session's protocol log file.
    const int file = platform::OpenNumberedFile(path);
    ASSERT_GT(file, 0);
    g.session->events.holy_land.ProtocolLogFile = file;
    RouteRecorder player("Player");

    g.server.SendToClient(c.client, g.server.Frame("Player.Check", "{'state':7}"));
    Pump(g);
    // Closing flushes the line before the file is read back.
    platform::CloseNumberedFile(file);
    EXPECT_EQ(ReadWholeFile(path), c.expected);
    EXPECT_EQ(player.links, (std::vector<int>{c.client == kGameClient ? 0 : 1}));
  }
}

// No case installs a switch for its module, yet the redraws still follow the module: Item and
// Player redraw the player panel, Notify redraws three panels, and Town and Role_realm redraw
// none.
TEST(Router, PanelsRedrawnAfterTheSwitchWhetherOrNotOneIsInstalled) {
  struct Case {
    const char* key;
    const char* fields;
    std::vector<Panel> expected;
  };
  const Case cases[] = {
      {"Item.Get_all_items", "{'items':[]}", {Panel::Player}},
      {"Notify.Coins_change",
       "{'coins':5}",
       {Panel::CountdownLabels, Panel::Player, Panel::BagLists}},
      {"Player.Check", "{'state':1}", {Panel::Player}},
      {"Town.Move", "{'to_x':1,'to_y':2}", {}},
      {"Role_realm.All_role_realm", "{'n':1}", {}},
  };
  for (const Case& c : cases) {
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    // The module is the key up to its first dot, for example Notify for Notify.Coins_change.
    const std::string module = std::string(c.key).substr(0, std::string(c.key).find('.'));
    ASSERT_FALSE(HasResponseHandler(module)) << c.key;
    g.server.Push(c.key, c.fields);
    Pump(g);
    EXPECT_EQ(PanelsAskedFor(g.program.ui.refreshes), c.expected) << c.key;
  }
}

TEST(Router, AnswerOnTheGameLinkEndsAWaitStartedOnTheCrossLink) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  g.session->connection.cross_link = g.Connect(session::LinkKind::Cross, "KF_3");
  // cross_state 2 lets the request go out on the cross link, and an answer on the game link still
  // ends that wait well within a second.
  g.session->cross_state = 2;
  g.server.On("Player.Check", [](FakeGameServer& s, const auto&) {
    s.SendToClient(kGameClient, s.Frame("Player.Check", "{'state':1}"));
  });
  RouteRecorder player("Player");
  const int64_t start = g.Now();
  EXPECT_EQ(SendRequestAndWait(*g.session, "Player", "Check", "{}", WaitOptions().OnCross()), 1);
  EXPECT_LT(g.Now() - start, 1000);
  EXPECT_EQ(player.links, (std::vector<int>{0}));
}

// Until the last part comes, the bytes wait in game_buffer, which grows by exactly what arrived
// (2, then 4). The switch sees the frame once, and the buffer is emptied afterwards.
TEST(Router, FrameSplitOverThreeDataEventsIsRoutedOnceWhole) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  RouteRecorder player("Player");
  const std::vector<uint8_t> frame =
      g.server.Frame("Player.Info", "{'nickname':'李四','level':12,'server_time':99}");
  const std::vector<std::vector<uint8_t>> parts = {
      {frame.begin(), frame.begin() + 2},
      {frame.begin() + 2, frame.begin() + 4},
      {frame.begin() + 4, frame.end()},
  };
  size_t received = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_TRUE(player.seen.empty()) << "before part " << i;
    g.server.SendToClient(kGameClient, parts[i]);
    received += parts[i].size();
    Pump(g, 100);
    if (i + 1 < parts.size()) {
      EXPECT_EQ(g.session->connection.game_buffer.size(), received);
    }
  }
  EXPECT_EQ(
      player.seen,
      (std::vector<std::string>{"Info:{\"nickname\":\"李四\",\"level\":12,\"server_time\":99}"}));
  EXPECT_TRUE(g.session->connection.game_buffer.empty());
}

// Bytes on the policy link are never read: they stay available on its socket and reach neither
// buffer, no switch and no panel.
TEST(Router, PolicyLinkDataIsLeftUnread) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  auto policy = g.Connect(session::LinkKind::Policy, "843_1");
  g.session->connection.policy_link = policy;
  RouteRecorder notify("Notify");
  const std::vector<uint8_t> frame = g.server.Frame("Notify.Coins_change", "{'coins':5}");
  g.server.SendToClient(kSecondClient, frame);
  // Waits until the whole frame has reached the socket, so the pump after it gives the router its
  // chance to read.
  platform::WaitPumpingUntil(g.program.clock, 1000, [&] {
    return policy->socket.bytesAvailable() >= static_cast<qint64>(frame.size());
  });
  Pump(g);
  EXPECT_EQ(policy->socket.bytesAvailable(), static_cast<qint64>(frame.size()));
  EXPECT_TRUE(notify.seen.empty());
  EXPECT_TRUE(g.session->connection.game_buffer.empty());
  EXPECT_TRUE(g.session->connection.cross_buffer.empty());
  EXPECT_TRUE(PanelsAskedFor(g.program.ui.refreshes).empty());
}

TEST(Router, UnknownIdsAreDroppedWithoutALogLine) {
  struct Case {
    const char* name;
    uint8_t module_id;
    uint8_t action_id;
  };
  const Case cases[] = {
      {"unknown module", 99, 1},
      {"unknown action of a known module", 187, 99},
  };
  for (const Case& c : cases) {
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    RouteRecorder player("Player");
    // A pending wait for an empty module and action name: a frame whose names cannot be found must
    // still not end it, and the counter left above zero shows it did not.
    g.session->connection.awaited = ".";
    g.session->connection.wait_counter = 5;
    // The first four bytes give the length of what follows, six here: module id, action id and
    // four field bytes.
    g.server.Send({0x06, 0x00, 0x00, 0x00, c.module_id, c.action_id, 1, 2, 3, 4});
    Pump(g, 100);
    EXPECT_TRUE(player.seen.empty()) << c.name;
    EXPECT_TRUE(PanelsAskedFor(g.program.ui.refreshes).empty()) << c.name;
    EXPECT_TRUE(g.program.ui.runs.empty()) << c.name;
    EXPECT_TRUE(g.session->connection.game_buffer.empty()) << c.name;
    EXPECT_GT(g.session->connection.wait_counter, 0) << c.name;
  }
}

// RoutedModules lists the 63 modules that may take a switch, in this alphabetical order;
// registering any other module returns false and installs nothing.
TEST(Router, RoutesTheModulesOfItsTableInTheirOrder) {
  const std::vector<std::string> table = {
      "Arena",
      "Array_soul",
      "Awake",
      "Battle",
      "Black_market",
      "Buddy",
      "Camp",
      "Challenge",
      "Championship",
      "Charts",
      "Checkin",
      "Chop_goblin",
      "Convoy",
      "Cross_contest",
      "Cycle_paint_master",
      "Daily_quest",
      "Despair_land",
      "Equipment",
      "Fight_beast",
      "Flower",
      "Friend",
      "Ghost",
      "God_casting",
      "Group",
      "Group_agora",
      "Group_fight",
      "Group_school",
      "Holy_land",
      "Hunter",
      "Ice_fire",
      "Item",
      "Kendo",
      "Mail",
      "Mission",
      "Multi_mission",
      "Notify",
      "Open_service_activity",
      "Paint",
      "Panning",
      "Peak_duel",
      "Player",
      "Practice",
      "Prison_rabbit",
      "Prop",
      "Quest",
      "Rabbit_invade",
      "Rabbit_treasure",
      "Raid",
      "Reward",
      "Role",
      "Side_quest",
      "Skill",
      "Skill_book",
      "Soul",
      "Special_buddy_quest",
      "Sword_divination",
      "Sword_soul",
      "Swordfight",
      "Town",
      "Trial",
      "World",
      "World_situation",
      "Worship",
  };
  ASSERT_EQ(table.size(), 63u);
  EXPECT_EQ(RoutedModules(), table);
  // A module outside the table takes no switch.
  EXPECT_FALSE(RegisterResponseHandler("Role_realm", [](auto&, const auto&, const auto&, int) {}));
  EXPECT_FALSE(HasResponseHandler("Role_realm"));
}

// Holds a link's data events back until every byte of a burst has reached its socket, so the
// burst arrives as one data event, the way a fast server's burst does.
void ReceiveAsOneDataEvent(ConnectedGame& g, const std::vector<uint8_t>& burst) {
  QTcpSocket& socket = g.session->connection.game_link->socket;
  QSignalBlocker held(&socket);
  g.server.Send(burst);
  ASSERT_TRUE(platform::WaitPumpingUntil(g.program.clock, 60000, [&] {
    return socket.bytesAvailable() >= static_cast<qint64>(burst.size());
  }));
}

// A burst of 2 MiB of the smallest answers routes every frame in order, in passes that
// leave the event loop its turn: a program timer started by the first frame fires before
// the last one is routed.
TEST(Router, BurstOfSmallFramesLeavesTimersTheirTurn) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  const std::vector<uint8_t> small = g.server.Frame("Quest.Update_quest", "{}");
  ASSERT_EQ(small.size(), 6u);
  // (2 << 20) / 6 = 2,097,152 / 6 = 349,525 frames of 6 bytes, 2,097,150 bytes in all.
  const int total = (2 << 20) / 6;
  std::vector<uint8_t> burst;
  burst.reserve(small.size() * total);
  for (int i = 0; i < total; ++i) burst.insert(burst.end(), small.begin(), small.end());

  int routed = 0;
  int routed_when_timer_fired = -1;
  int routed_before_last = -1;
  // Records how many frames had been routed when the 10 ms timer first fires; later firings change
  // nothing.
  platform::ProgramTimer timer(g.program.clock, [&] {
    if (routed_when_timer_fired < 0) routed_when_timer_fired = routed;
  });
  ASSERT_TRUE(RegisterResponseHandler("Quest", [&](auto&, const auto&, const auto&, int) {
    // The timer starts with the first routed frame, so a firing before the last frame shows the
    // router yields between passes.
    if (++routed == 1) timer.Start(10);
  }));
  RouteRecorder last("Player", [&](const std::string&) { routed_before_last = routed; });

  ReceiveAsOneDataEvent(g, burst);
  // The next bytes bring the whole burst in with them.
  g.server.Send(g.server.Frame("Player.Check", "{'state':1}"));
  EXPECT_TRUE(
      platform::WaitPumpingUntil(g.program.clock, 3'600'000, [&] { return !last.seen.empty(); }));
  // This switch is not a RouteRecorder, so it is removed by hand before the checks.
  UnregisterResponseHandler("Quest");

  EXPECT_EQ(routed, total);
  EXPECT_EQ(routed_before_last, total);  // the frame after the burst came after all of it
  EXPECT_GT(routed_when_timer_fired, 0);
  EXPECT_LT(routed_when_timer_fired, total);
  EXPECT_TRUE(g.session->connection.game_buffer.empty());
}

// One odd answer is logged and read by the tolerant rules; the link stays up and the next
// answer is routed as usual.
TEST(Router, OddAnswerIsLoggedWithoutClosingTheLink) {
  // Only used to build the two frames before the cases; each case gets a fresh game.
  ConnectedGame probe;
  ASSERT_TRUE(probe.loaded);
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
    std::vector<std::string> items_seen;
  };
  // Item.Get_all_items claiming 65,535 items with the bytes of one.
  const std::vector<uint8_t> overcounted = {0x0A, 0x00, 0x00, 0x00, 20,   1,    0xFF,
                                            0xFF, 0x07, 0x00, 0x00, 0x00, 0x03, 0x00};
  // Far more than 100 times its compressed size once inflated.
  const std::vector<uint8_t> swollen = probe.server.CompressedFrame(
      "Player.Info", "{'nickname':'" + std::string(200000, 'a') + "','level':1,'server_time':1}");
  // Makes sure the swollen frame really inflates past 100 times its size: fewer than 2,000
  // compressed bytes against a 200,000-character nickname.
  ASSERT_LT(swollen.size() * 100, 200000u);
  // The overcounted list is routed with its one real item first and the rest read past the end;
  // the swollen frame is not routed at all. Either way a protocol line is logged and the following
  // Player.Check still arrives.
  const Case cases[] = {
      {"count above the bytes left", overcounted, {"Get_all_items:"}},
      {"inflates past its room", swollen, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectedGame g;
    ASSERT_TRUE(g.loaded && g.connected);
    int closed = 0;
    // Counts closes of any link; the handler is cleared before the checks so later cases do not
    // call into this stack frame.
    SetLinkClosedHandler([&](session::GameSession&, session::GameLink&) { ++closed; });
    RouteRecorder item("Item");
    RouteRecorder player("Player");
    g.server.Send(c.frame);
    g.server.Send(g.server.Frame("Player.Check", "{'state':1}"));
    platform::WaitPumpingUntil(g.program.clock, 2000, [&] { return !player.seen.empty(); });
    Pump(g, 100);
    SetLinkClosedHandler(nullptr);

    EXPECT_EQ(closed, 0);
    EXPECT_EQ(g.session->connection.game_link->socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(player.seen, (std::vector<std::string>{"Check:{\"state\":1}"}));
    ASSERT_EQ(item.seen.size(), c.items_seen.size());
    for (size_t i = 0; i < item.seen.size(); ++i) {
      // rfind at position 0 checks that the record starts with the expected action.
      EXPECT_EQ(item.seen[i].rfind(c.items_seen[i], 0), 0u) << item.seen[i];
      // The one item there is comes first; the rest read past the end.
      EXPECT_NE(item.seen[i].find("{\"item_id\":7,\"num\":3}"), std::string::npos) << item.seen[i];
    }
    EXPECT_NE(g.program.ui.LogText().find("[协议]"), std::string::npos);
  }
}

// A connection that dies holding most of a large frame gives that memory back.
TEST(Router, LostLinkGivesBackWhatItsPartialFrameHeld) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  // The 4 MiB sent are half of what the header claims, so the frame stays incomplete in
  // game_buffer.
  std::vector<uint8_t> partial = {0x00, 0x00, 0x80, 0x00, 187, 2};  // claims 8 MiB
  partial.resize(std::size_t{4} << 20, 0xAA);
  g.server.Send(partial);
  ASSERT_TRUE(platform::WaitPumpingUntil(g.program.clock, 60000, [&] {
    return g.session->connection.game_buffer.size() == partial.size();
  }));
  // Confirms the buffer really held the memory before the link drops.
  ASSERT_GE(g.session->connection.game_buffer.capacity(), partial.size());

  size_t capacity_seen_by_handler = SIZE_MAX;
  // By the time the closed handler runs, the buffer has already been released down to capacity 0,
  // not just cleared.
  SetLinkClosedHandler([&](session::GameSession& s, session::GameLink&) {
    capacity_seen_by_handler = s.connection.game_buffer.capacity();
  });
  g.server.CloseClients();
  platform::WaitPumpingUntil(g.program.clock, 2000,
                             [&] { return capacity_seen_by_handler != SIZE_MAX; });
  SetLinkClosedHandler(nullptr);
  EXPECT_EQ(capacity_seen_by_handler, 0u);
  EXPECT_TRUE(g.session->connection.game_buffer.empty());
}

}  // namespace
}  // namespace protocol
