/*
 * Tests RunConvoyEscort and IsConvoyTimeReached. Arm sets up a guild member with one escort left,
 * the game clock at 12:00 and an answer for the ship list, and the server pushes the ship's start,
 * ending 1800 s ahead, when Start_convoy arrives. LocalTime moves the fake local clock apart from
 * the game clock held in the session's timers, so gate cases can set game time and the user's
 * local time separately. The cases cover the gates, the choice between ticket and ingots, a ship
 * already chosen or under way, the early-hours rule of the time setting, and a link closed
 * mid-run.
 */
#include "activities/combat/run_convoy_escort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/combat/combat_fixture.h"
#include "activities/combat/convoy_script.h"
#include "activities/combat/convoy_time.h"

namespace combat {
namespace {

using testing::CombatFixture;
using testing::kNickname;
using testing::kUtcMidnight;
using testing::Route;
using testing::Ship;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int64_t kGameNine = kUtcMidnight + 3600;  // 09:00 in UTC+8

// The local clock at a time of day, UTC+8 being the fixture's zone.
void LocalTime(CombatFixture& a, int hour, int minute) {
  // The fixture's zone is UTC+8, so local hour h maps to UTC hour (h - 8 + 24) % 24 on
  // kUtcMidnight's day. For example, 01:00 local gives 17:00 UTC and 22:00 local gives 14:00 UTC;
  // the sum is in seconds, turned into milliseconds.
  a.f.t.clock.SetUnixMilliseconds((kUtcMidnight + (hour - 8 + 24) % 24 * 3600 + minute * 60) *
                                  1000);
}

// A guild member at 12:00 game time with one escort left, the route as given (empty:
// the test answers); a chosen ship starts at once.
void Arm(CombatFixture& a, const std::string& route) {
  a.SetFeature("护送运镖", 30);
  a.Setting("自动护送运镖", true);
  a.S().group.group_id = 3;
  a.S().group.group_name = "华山派";
  a.S().counters.convoys_left = 1;
  a.S().player.ingot = 100;
  session::SetSettingText(a.S().settings, "护送运镖时间", "22:00");
  // Three hours past kGameNine puts the game clock, in seconds, at 12:00, inside the game's hours.
  a.S().timers.server_clock = static_cast<int32_t>(kGameNine + 3 * 3600);
  if (!route.empty()) a.Answer("Convoy.Get_all_ship", route);
  a.Answer("Convoy.Choose_ship", "{'ship_id':5}");
  // The push's end_time is 1800 s past the game clock, which the run turns into escort_countdown
  // 1800.
  a.f.game.On("Convoy.Start_convoy", [&a](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Convoy.Notify_ship_start", "{'nick':'" + std::string(kNickname) + "','end_time':" +
                                           std::to_string(a.S().timers.server_clock + 1800) + "}");
  });
}

// One ship of another guild is on the route, so the run must still choose and start its own.
const std::string kOthers = Route({{9007199254740995, "林平之", "青城派", 40, 2, 0}});

TEST(RunConvoyEscort, EachClosedGateSendsNothing) {
  const std::pair<const char*, std::function<void(CombatFixture&)>> cases[] = {
      {"loop off", [](CombatFixture& a) { a.S().state = 2; }},
      {"setting off", [](CombatFixture& a) { a.Setting("自动护送运镖", false); }},
      {"no guild", [](CombatFixture& a) { a.S().group.group_id = 0; }},
      {"08:59 game time, 20:00 local",
       [](CombatFixture& a) {
         // The game clock decides the opening hour, not local time: at 08:59 game time the gate
         // stays shut, though local time is 20:00.
         a.S().timers.server_clock = static_cast<int32_t>(kGameNine - 60);
         LocalTime(a, 20, 0);
       }},
      {"locked", [](CombatFixture& a) { a.SetFeature("护送运镖", 51); }},
      {"timed 22:00 at 21:59 local",
       [](CombatFixture& a) {
         // With timing on, Arm's 22:00 is compared to local time, so 21:59 is not yet reached.
         a.Setting("护送运镖定时", true);
         LocalTime(a, 21, 59);
       }},
      {"timed 05:00: never at the game's hours",
       [](CombatFixture& a) {
         a.Setting("护送运镖定时", true);
         // 05:00 counts as the early hours after midnight, so at 10:00 local it is not reached.
         // See the IsConvoyTimeReached cases.
         session::SetSettingText(a.S().settings, "护送运镖时间", "05:00");
         LocalTime(a, 10, 0);
       }},
      {"no escort left", [](CombatFixture& a) { a.S().counters.convoys_left = 0; }},
      {"under way", [](CombatFixture& a) { a.S().timers.escort_countdown = 1; }},
  };
  for (const auto& [name, close] : cases) {
    SCOPED_TRACE(name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, kOthers);
    close(a);
    RunConvoyEscort(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunConvoyEscort, TheGatesOpenAtTheGamesNineAndAtTheUsersTime) {
  const std::pair<const char*, std::function<void(CombatFixture&)>> cases[] = {
      {"09:00 game time, 01:00 local",
       [](CombatFixture& a) {
         // This is the reverse of the closed case: 09:00 game time opens the gate even at 01:00
         // local.
         a.S().timers.server_clock = static_cast<int32_t>(kGameNine);
         LocalTime(a, 1, 0);
       }},
      {"timed 22:00 at 22:00 local",
       [](CombatFixture& a) {
         a.Setting("护送运镖定时", true);
         LocalTime(a, 22, 0);
       }},
  };
  for (const auto& [name, open] : cases) {
    SCOPED_TRACE(name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, kOthers);
    open(a);
    RunConvoyEscort(a.s);
    EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Convoy.Get_all_ship", "Convoy.Choose_ship",
                                                      "Convoy.Start_convoy"}));
  }
}

TEST(RunConvoyEscort, AShipIsChosenAndStarted) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, kOthers);
  RunConvoyEscort(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Convoy.Get_all_ship", "Convoy.Choose_ship",
                                                    "Convoy.Start_convoy"}));
  EXPECT_EQ(a.Lines({"[运镖]"}),
            (std::vector<std::string>{"[运镖]获得【宝船】", "[运镖]开始护送"}));
  EXPECT_EQ(a.S().timers.escort_countdown, 1800);
  EXPECT_EQ(a.S().counters.convoys_left, 2);
}

TEST(RunConvoyEscort, TheChoiceOfTheShip) {
  struct Case {
    const char* name;
    bool ticket_setting;
    bool ticket_in_bag;
    bool ingots_setting;
    int ingot;
    int64_t buy_best_ship;
    int64_t pos;
  };
  // A ticket in the bag (item 656 at position 17) is used only with its setting on, and is sent as
  // pos 17 with buy_best_ship 1. Without a ticket, buying with ingots needs its setting and at
  // least 100 ingots, and 99 fails. Otherwise pos is -1 and buy_best_ship is 0.
  const Case cases[] = {
      {"the ticket at 17", true, true, false, 0, 1, 17},
      {"a ticket, not to be used", false, true, false, 0, 0, -1},
      {"no ticket, 100 ingots", true, false, true, 100, 1, -1},
      {"no ticket, 99 ingots", true, false, true, 99, 0, -1},
      {"ingots not to be spent", false, false, false, 1000, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, kOthers);
    a.Setting("护送宝船船票", c.ticket_setting);
    a.Setting("护送宝船元宝", c.ingots_setting);
    a.S().player.ingot = c.ingot;
    // The first item is not a ticket, so a bag holding only it counts as having none.
    a.S().items = {{20, 6, 1, 0, 0}};
    if (c.ticket_in_bag) a.S().items.push_back({656, 17, 1, 0, 0});
    RunConvoyEscort(a.s);
    EXPECT_EQ(a.Values("Convoy.Choose_ship", "buy_best_ship"),
              std::vector<int64_t>{c.buy_best_ship});
    EXPECT_EQ(a.Values("Convoy.Choose_ship", "pos"), std::vector<int64_t>{c.pos});
  }
}

TEST(RunConvoyEscort, AChosenShipStartsAtOnceAndTheOwnShipUnderWaySetsTheCountdown) {
  {
    CombatFixture a;
    ASSERT_TRUE(a.s);
    // With this route the ship counts as chosen already, so the run skips Choose_ship and starts
    // at once.
    Arm(a, Route({}, 3));
    RunConvoyEscort(a.s);
    EXPECT_EQ(a.Requests(),
              (std::vector<std::string>{"Convoy.Get_all_ship", "Convoy.Start_convoy"}));
  }
  {
    CombatFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, "");
    // The own ship, listed under kNickname, is already under way with 600 s left. The run only
    // sets the countdown from its end time and sends nothing more.
    a.f.game.On("Convoy.Get_all_ship", [&a](FakeGameServer& g, const ReceivedRequest& r) {
      const int64_t end = a.S().timers.server_clock + 600;
      g.SendToClient(r.client,
                     g.Frame("Convoy.Get_all_ship",
                             Route({{9007199254740995, "林平之", "青城派", 40, 2, 0},
                                    {9007199254740997, kNickname, "华山派", 60, 3, end}})));
    });
    RunConvoyEscort(a.s);
    EXPECT_EQ(a.Requests(), std::vector<std::string>{"Convoy.Get_all_ship"});
    EXPECT_EQ(a.S().timers.escort_countdown, 600);
  }
  {
    CombatFixture a;
    ASSERT_TRUE(a.s);
    // With this route the run reads the ships and stops there.
    Arm(a, Route({}, 0, 3));
    RunConvoyEscort(a.s);
    EXPECT_EQ(a.Requests(), std::vector<std::string>{"Convoy.Get_all_ship"});
  }
}

TEST(IsConvoyTimeReached, EarlyHoursHoldOnlyBefore7) {
  struct Case {
    const char* text;
    int hour;
    int minute;
    bool reached;
  };
  // The day is taken to start at 07:00. A set time before 07:00 is reached from that time until
  // 06:59, and at 00:00 a later time such as 22 is already reached. A bare "22" reads as 22:00.
  const Case cases[] = {{"7:05", 7, 4, false}, {"7:05", 7, 5, true},     {"0:30", 6, 59, true},
                        {"0:30", 7, 0, false}, {"0:30", 0, 29, false},   {"22", 0, 0, true},
                        {"22", 7, 0, false},   {"22:00", 21, 59, false}, {"22:00", 23, 59, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.hour) + ":" +
                 std::to_string(c.minute));
    EXPECT_EQ(IsConvoyTimeReached(c.text, platform::DateTime{2024, 5, 1, c.hour, c.minute, 0}),
              c.reached);
  }
}

TEST(RunConvoyEscort, ALinkClosedMidRunEndsItQuietly) {
  CombatFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, kOthers);
  // Closing the link on Choose_ship means no Start_convoy is sent and no start line is logged. The
  // run must return within 5000 ms of the fake clock.
  a.f.game.On("Convoy.Choose_ship",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  const int64_t before = a.Now();
  RunConvoyEscort(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Convoy.Get_all_ship", "Convoy.Choose_ship"}));
  EXPECT_TRUE(a.Lines({"[运镖]开始"}).empty());
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace combat
