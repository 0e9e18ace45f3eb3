#include "link/router.h"

#include <gtest/gtest.h>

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

constexpr size_t kGameClient = 0;
constexpr size_t kSecondClient = 1;

void Pump(ConnectedGame& g, int ms = 200) { platform::WaitPumpingEvents(g.program.clock, ms); }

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
    const int file = platform::OpenNumberedFile(path);
    ASSERT_GT(file, 0);
    g.session->events.holy_land.ProtocolLogFile = file;
    RouteRecorder player("Player");

    g.server.SendToClient(c.client, g.server.Frame("Player.Check", "{'state':7}"));
    Pump(g);
    platform::CloseNumberedFile(file);
    EXPECT_EQ(ReadWholeFile(path), c.expected);
    EXPECT_EQ(player.links, (std::vector<int>{c.client == kGameClient ? 0 : 1}));
  }
}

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

TEST(Router, PolicyLinkDataIsLeftUnread) {
  ConnectedGame g;
  ASSERT_TRUE(g.loaded && g.connected);
  auto policy = g.Connect(session::LinkKind::Policy, "843_1");
  g.session->connection.policy_link = policy;
  RouteRecorder notify("Notify");
  const std::vector<uint8_t> frame = g.server.Frame("Notify.Coins_change", "{'coins':5}");
  g.server.SendToClient(kSecondClient, frame);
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
    g.session->connection.awaited = ".";
    g.session->connection.wait_counter = 5;
    g.server.Send({0x06, 0x00, 0x00, 0x00, c.module_id, c.action_id, 1, 2, 3, 4});
    Pump(g, 100);
    EXPECT_TRUE(player.seen.empty()) << c.name;
    EXPECT_TRUE(PanelsAskedFor(g.program.ui.refreshes).empty()) << c.name;
    EXPECT_TRUE(g.program.ui.runs.empty()) << c.name;
    EXPECT_TRUE(g.session->connection.game_buffer.empty()) << c.name;
    EXPECT_GT(g.session->connection.wait_counter, 0) << c.name;
  }
}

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

}  // namespace
}  // namespace protocol
