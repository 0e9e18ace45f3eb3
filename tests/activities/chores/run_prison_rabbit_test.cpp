/*
 * Checks RunPrisonRabbit, the chore that visits each town in the pushed rabbit list, catches
 * there, claims the award and returns home. The list lives in the session's prison_rabbit_info
 * response, seeded by List before each pass and read back through TownsLeft. Tests cover the
 * closed gates and a full hunt across two towns, including its pauses and the server clock it
 * stamps. They also cover the game-day rule for claiming when the list is empty, a hunt cut short
 * by an unanswered Town.Enter or Catch, a server push that replaces the list mid-hunt, and a link
 * closed at a catch.
 */
#include "activities/chores/run_prison_rabbit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing::Json;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// kHome is the fixture's own town, which the hunt must always end in; kOtherTown is the extra town
// Arm registers with point 300, 400.
constexpr int32_t kHome = activities::testing::kTownId;
constexpr int32_t kOtherTown = 5;
constexpr int32_t kNoon = activities::testing::kNoon;
// The game day (UTC+8) of kNoon began twelve hours earlier.
constexpr int32_t kDayStart = kNoon - 12 * 3600;

// Opens the feature, switches its setting on and defines town 5 so a listed town 5 can be entered
// and walked in.
void Arm(ChoresFixture& a) {
  a.SetFeature("越狱兔", 30);
  a.Setting("自动抓越狱兔", true);
  a.SetTown(kOtherTown, "扬州", 300, 400);
}

// The town and rabbit answers a whole hunt needs.
void Play(ChoresFixture& a) {
  a.PlayTown();
  a.Answer("Town.Get_players", "{}");
  a.Answer("Town.Get_npc_talked", "{'npcs':[]}");
  a.Answer("Prison_rabbit.Catch", "{}");
  a.Answer("Prison_rabbit.Award", "{}");
}

// Replaces the pushed rabbit list the chore reads; text uses the fixture's single-quoted JSON.
void List(ChoresFixture& a, const std::string& text) {
  a.S().responses.prison_rabbit_info = Json(text);
}

// Returns the towns member as JSON text, so a finished hunt reads "[]" and an interrupted one
// keeps the list as given.
std::string TownsLeft(ChoresFixture& a) {
  return protocol::JsonToText(protocol::JsonGetMember(a.S().responses.prison_rabbit_info, "towns"));
}

TEST(RunPrisonRabbit, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"feature locked", [](ChoresFixture& a) { a.SetFeature("越狱兔", 51); }},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动抓越狱兔", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a);
    // A non-empty list with an old award_time, so a pass with every gate open would send requests.
    List(a, "{'award_time':1,'towns':[{'town_id':5}]}");
    c.close(a);
    RunPrisonRabbit(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunPrisonRabbit, CatchesInEachListedTownClaimsTheAwardAndGoesBackHome) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a);
  // Town 7 comes first and is caught without a Town.Enter, which shows the first catch happens
  // where the character already stands; town 5 needs the full enter, look and walk sequence.
  List(a, "{'award_time':" + std::to_string(kNoon) + ",'towns':[{'town_id':7},{'town_id':5}]}");
  // Runs the server clock 600 s past award_time so the claim stamps a later value that can be
  // bounded below.
  a.S().timers.server_clock = kNoon + 600;
  const int64_t before = a.Now();

  RunPrisonRabbit(a.s);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Prison_rabbit.Catch", "Town.Enter", "Town.Get_players",
                                      "Town.Get_npc_talked", "Town.Move", "Prison_rabbit.Catch",
                                      "Prison_rabbit.Award", "Town.Enter", "Town.Get_players",
                                      "Town.Get_npc_talked"}));
  // Only two enters: one into town 5 and one back home after the award.
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{kOtherTown, kHome}));
  EXPECT_EQ(a.S().player.town_id, kHome);
  // Walked from where town 5 put the character to within 100 of its point.
  const protocol::JsonValue move = a.Last("Town.Move");
  EXPECT_GT(protocol::JsonMemberInt(move, "to_x"), 300);
  EXPECT_LE(protocol::JsonMemberInt(move, "to_x"), 400);
  EXPECT_EQ(a.Lines({"[越狱兔]"}),
            (std::vector<std::string>{"[越狱兔]抓取成功", "[越狱兔]抓取成功", "[越狱兔]领奖成功"}));
  EXPECT_EQ(TownsLeft(a), "[]");
  // The server clock of the claim, which the pause home then moved on.
  const int64_t claimed =
      protocol::JsonMemberInt64(a.S().responses.prison_rabbit_info, "award_time");
  EXPECT_GE(claimed, kNoon + 600);
  // The 2 s pause before going home advanced the clock, so the stamped claim is at least 2 s
  // behind it.
  EXPECT_LE(claimed, a.S().timers.server_clock - 2);
  // Two pauses of 2 s: before the other town and before home.
  EXPECT_GE(a.Now() - before, 4000);
}

TEST(RunPrisonRabbit, AnEmptyListIsClaimedOnlyOnALaterGameDay) {
  struct Case {
    const char* name;
    std::string list;
    bool award;
  };
  // kDayStart marks the game day's start. award_time at kDayStart is today and is not claimed
  // again, while kDayStart - 1 belongs to yesterday and is claimed. A missing towns member counts
  // as empty. With no award_time known at all, nothing is claimed.
  const Case cases[] = {
      {"claimed at the start of today",
       "{'award_time':" + std::to_string(kDayStart) + ",'towns':[]}", false},
      {"claimed a second before today",
       "{'award_time':" + std::to_string(kDayStart - 1) + ",'towns':[]}", true},
      {"no towns member", "{'award_time':" + std::to_string(kDayStart - 86400) + "}", true},
      {"nothing pushed yet", "{}", false},
      {"the award time not yet known", "{'towns':[]}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Play(a);
    List(a, c.list);
    RunPrisonRabbit(a.s);
    EXPECT_EQ(a.Requests(), c.award ? std::vector<std::string>{"Prison_rabbit.Award"}
                                    : std::vector<std::string>{});
    if (c.award) {
      // The claim stamps the server clock, which the fixture holds at kNoon here.
      EXPECT_EQ(protocol::JsonMemberInt64(a.S().responses.prison_rabbit_info, "award_time"), kNoon);
    }
  }
}

TEST(RunPrisonRabbit, AnUnansweredStepEndsTheHuntAndKeepsTheTown) {
  struct Case {
    const char* name;
    const char* silent;  // the request left without an answer
    std::string list;
    std::vector<std::string> requests;
    std::string towns_left;
  };
  // Each case leaves one request silent. The hunt stops right after it is sent, the list keeps
  // every town including the one being worked on, and the character is still in the home town.
  const Case cases[] = {
      {"a town that cannot be entered",
       "Town.Enter",
       "{'award_time':1,'towns':[{'town_id':5},{'town_id':7}]}",
       {"Town.Enter"},
       R"([{"town_id":5},{"town_id":7}])"},
      {"a catch without answer",
       "Prison_rabbit.Catch",
       "{'award_time':1,'towns':[{'town_id':7},{'town_id':5}]}",
       {"Prison_rabbit.Catch"},
       R"([{"town_id":7},{"town_id":5}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Answer("Town.Get_players", "{}");
    a.Answer("Town.Get_npc_talked", "{'npcs':[]}");
    a.Answer("Prison_rabbit.Award", "{}");
    // PlayTown is what answers Town.Enter, so it is skipped only in the case where the enter must
    // go unanswered.
    if (std::string(c.silent) != "Town.Enter") a.PlayTown();
    if (std::string(c.silent) != "Prison_rabbit.Catch") a.Answer("Prison_rabbit.Catch", "{}");
    List(a, c.list);
    RunPrisonRabbit(a.s);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(TownsLeft(a), c.towns_left);
    EXPECT_EQ(a.S().player.town_id, kHome);
  }
}

TEST(RunPrisonRabbit, TheListTheServerPushesAfterACatchLosesOnlyTheCaughtTown) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Play(a);
  // With each catch the server tells the towns still left, as it does on its own.
  auto left = std::make_shared<std::vector<int>>(std::vector<int>{7, 5});
  a.f.game.On("Prison_rabbit.Catch", [&a, left](FakeGameServer& g, const ReceivedRequest&) {
    // Drops the town the character stands in at the moment of the catch, and then pushes the towns
    // still left, as the server does.
    left->erase(std::find(left->begin(), left->end(), a.S().player.town_id));
    std::string towns;
    for (int town : *left) {
      towns += (towns.empty() ? "" : ",") + std::string("{'town_id':") + std::to_string(town) + "}";
    }
    // Each push replaces prison_rabbit_info. The counts below show the hunt still visits 7 and
    // then 5 exactly once each, and claims once.
    g.Push("Prison_rabbit.Send_surplus_rabbit_info", "{'award_time':1,'towns':[" + towns + "]}");
  });
  List(a, "{'award_time':1,'towns':[{'town_id':7},{'town_id':5}]}");

  RunPrisonRabbit(a.s);

  EXPECT_EQ(a.Count("Prison_rabbit.Catch"), 2u);
  EXPECT_EQ(a.Values("Town.Enter", "town_id"), (std::vector<int64_t>{kOtherTown, kHome}));
  EXPECT_EQ(a.Count("Prison_rabbit.Award"), 1u);
  EXPECT_EQ(TownsLeft(a), "[]");
}

TEST(RunPrisonRabbit, TheLinkClosedAtACatchEndsItQuietly) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.PlayTown();
  a.Answer("Town.Get_players", "{}");
  a.Answer("Town.Get_npc_talked", "{'npcs':[]}");
  // Closing every client on the catch leaves nothing to answer it.
  a.f.game.On("Prison_rabbit.Catch",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  List(a, "{'award_time':1,'towns':[{'town_id':5}]}");
  RunPrisonRabbit(a.s);
  EXPECT_EQ(a.Count("Prison_rabbit.Award"), 0u);
  // The single enter is the one into town 5; once the link is gone, neither the award nor the way
  // home is sent.
  EXPECT_EQ(a.Count("Town.Enter"), 1u);
}

}  // namespace
}  // namespace chores
