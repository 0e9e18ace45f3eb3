/*
 * Checks RunPanning, which takes the player to a cross-server island for the panning event. The
 * run asks Panning.Info for hoes, ends practice and any sweep, leaves town and logs in across
 * servers. It then enters the island, mines until the event's end notice and goes home.
 * IslandServer scripts the fake game server for one run; its fields vary the hoe count, the
 * cross-login status and whether the home Town.Enter is answered. The tests read the request
 * order, the client each request went to, the fixture clock, the [采金热] lines and the player's
 * town.
 */
#include "activities/chores/run_panning.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using activities::testing::kTownId;
using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The fake reports this sid for activity index 18, and the island's Town.Enter must go out on a
// client opened to it.
constexpr int kCrossSid = 93;
// Client 0 is the game link; the island's requests arrive on other clients.
constexpr size_t kGameClient = 0;

// Panning unlocked, switched on and open from 11:50 for an hour; a player of level 60
// with a hoe.
void Arm(ChoresFixture& a) {
  a.SetFeature("采金热", 30);
  a.Setting("自动采金热", true);
  // The window is for activity type 18, the same index the cross-server id answer and the end
  // notice carry.
  a.OpenWindow(18, 11, 50, 3600);
  // The "no hoe" and "closed" cases overwrite wear and window of this state to shut the gate.
  a.S().events.panning = {0, 1, {}};
  a.Table("ItemList", "{'77':[77,3,0,0,'金砂']}");
}

// The island's server: Info with `wear` hoes, a login as `login` says, a find pushed
// after mining starts and the event's end 20 s later.
struct IslandServer {
  int wear = 3;
  int login = 1;
  bool home_answered = true;  // the game link answers Town.Enter

  void Play(ChoresFixture& a) const {
    FakeGameServer& g = a.f.game;
    if (home_answered) {
      a.PlayTown();
    } else {
      const std::string id = std::to_string(activities::testing::kOwnId);
      g.Reply("Town.Leave", "Town.Leave", "{'player_id':" + id + "}");
      // Town.Enter is answered only on cross clients, so when the run returns home over the game
      // link it hears nothing back.
      g.On("Town.Enter", [id](FakeGameServer& s, const ReceivedRequest& r) {
        if (r.client == kGameClient) return;
        s.SendToClient(
            r.client, s.Frame("Town.Enter", "{'player_id':" + id +
                                                ",'at_y':0,'pet_id':0,'at_x':0,'nickname':'令狐冲',"
                                                "'role_id':1,'level':60,'fashion_id':0,"
                                                "'weapon_id':0,'group_name':'华山派'}"));
      });
    }
    g.Reply("Panning.Info", "Panning.Info", "{'wear':" + std::to_string(wear) + ",'items':[]}");
    g.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
            "{'activities':[{'sid':" + std::to_string(kCrossSid) + ",'index':18}]}");
    g.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
            "{'info':'tick','time':'1700000200','hash':'h'}");
    // The login status is copied into the handler, and 0 makes the cross login fail.
    g.On("Player.Cross_login", [login = login](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client,
                     s.Frame("Player.Cross_login", "{'status':" + std::to_string(login) + "}"));
    });
    g.Reply("Practice.End_practice", "Practice.End_practice", "{}");
    g.Reply("Raid.Stop", "Raid.Stop", "{}");
    g.Reply("Panning.Stop_mining", "Panning.Stop_mining", "{}");
    // The counter lives behind a shared pointer so that the handler can change it across calls
    // while being copied into the server.
    auto mined = std::make_shared<int>(0);
    g.On("Panning.Mining", [mined](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client, s.Frame("Panning.Mining", "{}"));
      // Only the second Mining, sent after Stop_mining, pushes the find on the game link and
      // schedules the end 20 000 ms later.
      if (++*mined < 2) return;
      s.SendToClient(kGameClient,
                     s.Frame("Panning.Notify_mining", "{'item_id':77,'item_num':5,'wear':2}"));
      s.SendLater(20000, s.Frame("Notify.Activity_end", "{'activity_type':18,'camp_win_side':0}"));
    });
  }
};

TEST(RunPanning, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"locked", [](ChoresFixture& a) { a.SetFeature("采金热", 51); }},
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动采金热", false); }},
      {"level 39", [](ChoresFixture& a) { a.S().player.level = 39; }},
      {"no hoe", [](ChoresFixture& a) { a.S().events.panning.wear = 0; }},
      {"closed", [](ChoresFixture& a) { a.S().events.panning.window = -1; }},
      {"no window today", [](ChoresFixture& a) { a.S().timers.server_clock += 3 * 3600; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    IslandServer{}.Play(a);
    c.close(a);
    RunPanning(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_TRUE(a.Lines({"[采金热]"}).empty());
  }
}

TEST(RunPanning, EndsPracticeAndSweepLeavesMinesOnTheIslandUntilTheEndAndGoesHome) {
  struct Case {
    int32_t level;
    int64_t category;
  };
  // The mining category follows the level: 40 gives 0, 60 and 79 give 1, and 80 gives 2. Level 39
  // is already shut out by a gate.
  for (const Case& c : {Case{40, 0}, Case{60, 1}, Case{79, 1}, Case{80, 2}}) {
    SCOPED_TRACE(c.level);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    IslandServer{}.Play(a);
    a.S().player.level = c.level;
    // An active practice and a running sweep countdown make the run send End_practice and
    // Raid.Stop before it leaves town.
    a.S().run_state.practice_status = 1;
    a.S().timers.sweep_countdown = 300;
    int64_t mined_at = 0;
    int64_t home_at = 0;
    a.f.game.On("Panning.Stop_mining",
                [&](FakeGameServer&, const ReceivedRequest&) { mined_at = a.Now(); });
    a.f.game.On("Town.Enter", [&](FakeGameServer&, const ReceivedRequest& r) {
      if (r.client == kGameClient) home_at = a.Now();
    });

    RunPanning(a.s);

    EXPECT_EQ(a.Requests(), (std::vector<std::string>{
                                "Panning.Info", "Practice.End_practice", "Raid.Stop", "Town.Leave",
                                "Player.Get_cross_server_id", "Player.Get_cross_login_info",
                                "Player.Cross_login", "Town.Enter", "Panning.Mining",
                                "Panning.Stop_mining", "Panning.Mining", "Town.Enter"}));
    EXPECT_EQ(a.Values("Panning.Mining", "category"),
              (std::vector<int64_t>{c.category, c.category}));
    // The island is entered as town -6, and home is then entered as kTownId.
    EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{-6, kTownId}));
    std::vector<size_t> enter_clients;
    // Every Panning request must use the game link. The first Town.Enter goes to the cross client
    // and the second to the game link.
    for (const ReceivedRequest& r : a.f.game.requests()) {
      if (r.Key() == "Town.Enter" || r.module == "Panning") {
        SCOPED_TRACE(r.Key());
        if (r.Key() == "Town.Enter")
          enter_clients.push_back(r.client);
        else
          EXPECT_EQ(r.client, kGameClient);
      }
    }
    ASSERT_EQ(enter_clients.size(), 2u);
    EXPECT_EQ(a.f.game.OpeningId(enter_clients[0]), kCrossSid);
    EXPECT_EQ(enter_clients[1], kGameClient);
    // The end came 20 s after mining began; the wait goes in 5-s steps.
    EXPECT_GE(home_at - mined_at, 20'000);
    EXPECT_LE(home_at - mined_at, 26'000);
    EXPECT_EQ(a.Lines({"[采金热]"}),
              (std::vector<std::string>{"[采金热]进入侠客岛", "[采金热]获得:金砂x5;锄头=2",
                                        "[采金热]退出"}));
    EXPECT_EQ(a.S().player.town_id, kTownId);
  }
}

TEST(RunPanning, NoHoeLeftAfterInfoKeepsThePlayerInTown) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Info reports no hoe even though Arm set one, so the run stops right after Info and writes the
  // no-hoe line.
  IslandServer{.wear = 0}.Play(a);
  RunPanning(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Panning.Info"}));
  EXPECT_EQ(a.Lines({"[采金热]"}), (std::vector<std::string>{"[采金热]无锄头"}));
}

TEST(RunPanning, AFailedCrossLoginEntersTheHomeTownAgain) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // With a login status of 0 the island is never entered. The run enters the home town again,
  // writes the failure line and sets in_town to 1.
  IslandServer{.login = 0}.Play(a);
  RunPanning(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{
                              "Panning.Info", "Town.Leave", "Player.Get_cross_server_id",
                              "Player.Get_cross_login_info", "Player.Cross_login", "Town.Enter"}));
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{kTownId}));
  EXPECT_EQ(a.Lines({"[采金热]"}), (std::vector<std::string>{"[采金热]跨服登录失败"}));
  EXPECT_EQ(a.S().run_state.in_town, 1);
}

TEST(RunPanning, AnUnansweredReturnStillLeavesTheHomeTownAsThePlayers) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Home is entered even though the game link never answers. The player's town is still set to
  // kTownId, and the exit line is still written last.
  IslandServer{.home_answered = false}.Play(a);
  RunPanning(a.s);
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{-6, kTownId}));
  // The next routine that enters the player's town asks the game link for home.
  EXPECT_EQ(a.S().player.town_id, kTownId);
  EXPECT_EQ(a.Lines({"[采金热]"}).back(), "[采金热]退出");
}

TEST(RunPanning, ALostGameLinkEndsItQuietly) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  IslandServer{}.Play(a);
  // Closing at Town.Leave stops the run with two requests sent and no [采金热] line written.
  a.f.game.On("Town.Leave", [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  RunPanning(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Panning.Info", "Town.Leave"}));
  EXPECT_TRUE(a.Lines({"[采金热]"}).empty());
}

}  // namespace
}  // namespace chores
