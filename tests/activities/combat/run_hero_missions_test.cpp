#include "activities/combat/run_hero_missions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activities/combat/challenge_fixture.h"
#include "activities/combat/goblin_invitation.h"
#include "session/settings_access.h"

namespace combat {
namespace {

using testing::ChallengeFixture;
using testing::Listed;
using testing::SetInfos;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int kChallengeBattle = 5;

void Arm(ChallengeFixture& a) {
  a.SetFeature("英雄关卡", 30);
  a.Setting("自动英雄副本推图", true);
  session::SetSettingText(a.S().settings, "英雄副本时间", "22:00");
}

// One fight of a mission as the requests show it, with the stars and awards of a win.
std::vector<std::string> Fight(bool won, size_t awards) {
  std::vector<std::string> keys = {"Battle.Start_battle", "Battle.Start_ready",
                                   "Battle.Next_round"};
  if (won) keys.push_back("Challenge.Get_star");
  keys.insert(keys.end(), awards, "Challenge.Get_awards");
  return keys;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(RunHeroMissions, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChallengeFixture&)> close;
  };
  const Case cases[] = {
      {"locked", [](ChallengeFixture& a) { a.SetFeature("英雄关卡", 51); }},
      {"a timed event due", [](ChallengeFixture& a) { a.DueEvent(); }},
      {"loop off", [](ChallengeFixture& a) { a.S().state = 2; }},
      {"pushing off, the sweep on",
       [](ChallengeFixture& a) { a.Setting("自动英雄副本推图", false); }},
      {"before the set time",
       [](ChallengeFixture& a) {
         a.Setting("英雄副本定时", true);
         a.LocalTime(21, 30);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("英雄副本扫荡", true);
    (*a.missions)[1] = {{101, 3, 3}};
    a.Play(SetInfos({{1, 101}}), 1);
    c.close(a);
    RunHeroMissions(a.s);
    EXPECT_TRUE(a.Requests().empty()) << ::testing::PrintToString(a.Requests());
    EXPECT_EQ(a.S().run_state.hero_missions_done, 0);
  }
}

// The newest set's next mission (401) needs a mission key the player lacks: only the
// sweep runs.
TEST(RunHeroMissions, TheSweepTakesEachSetInPlayFromTheChosenOneWithAMasteredMission) {
  struct Case {
    const char* name;
    int32_t from;
    std::map<int32_t, std::vector<Listed>> missions;
    bool done;
    std::vector<int64_t> asked;  // mission infos, by set
    std::vector<int64_t> swept;
    std::vector<std::string> lines;
  };
  const std::map<int32_t, std::vector<Listed>> both = {{1, {{101, 3, 3}}}, {2, {{201, 3, 3}}}};
  const Case cases[] = {
      {"from the first",
       0,
       both,
       false,
       {1, 2, 4},
       {1, 2},
       {"[英雄副本]扫荡：初出茅庐", "[英雄副本]扫荡：小有名气"}},
      {"a set below the chosen one", 2, both, false, {2, 4}, {2}, {"[英雄副本]扫荡：小有名气"}},
      {"no mission with three stars and awards 3",
       0,
       {{1, {{101, 3, 1}, {102, 2, 3}, {103, 3, 7}}}, {2, {}}},
       false,
       {1, 2, 4},
       {},
       {}},
      {"two such missions: one sweep",
       0,
       {{1, {{101, 3, 3}, {102, 3, 3}}}},
       false,
       {1, 2, 4},
       {1},
       {"[英雄副本]扫荡：初出茅庐"}},
      {"swept since the last reset", 0, both, true, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("英雄副本扫荡", true);
    session::SetSettingInt(a.S().settings, "英雄开始副本", c.from);
    a.S().player.mission_passed_max_key = 60;
    a.S().run_state.hero_missions_done = c.done ? 1 : 0;
    *a.missions = c.missions;
    (*a.missions)[3] = {{301, 3, 3}};
    a.Play(SetInfos({{1, 103}, {2, 203}, {3, 301}, {4, 0}}), 1);

    RunHeroMissions(a.s);

    EXPECT_EQ(a.Values("Challenge.Get_mission_infos", "mission_set_id"), c.asked);
    EXPECT_EQ(a.Values("Challenge.Auto", "set_id"), c.swept);
    EXPECT_EQ(a.Lines({"[英雄副本]"}), c.lines);
    EXPECT_EQ(a.Count("Challenge.Get_set_infos"), 1u);
    EXPECT_EQ(a.Count("Challenge.Enter"), 0u);
    EXPECT_EQ(a.S().run_state.hero_missions_done, 1);
  }
}

TEST(RunHeroMissions, TheTargetIsTheNextMissionOfTheNewestSetOrTheFirstOfTheFirstSetInPlay) {
  struct Case {
    const char* name;
    std::string sets;
    std::function<void(ChallengeFixture&)> set;
    std::vector<int64_t> asked;  // mission infos, by set
    std::vector<int64_t> fought;
    std::vector<std::string> lines;
  };
  const auto no_op = [](ChallengeFixture&) {};
  const Case cases[] = {
      {"no set yet",
       SetInfos({}),
       no_op,
       {1},
       {101},
       {"[英雄副本]挑战：青龙寨", "[英雄副本]获得3星"}},
      {"a set's last mission: the next set's first",
       SetInfos({{1, 103}}),
       no_op,
       {2},
       {201},
       {"[英雄副本]挑战：玄武岭", "[英雄副本]获得3星"}},
      {"the next set not in play",
       SetInfos({{1, 103}, {2, 203}}),
       no_op,
       {1},
       {101},
       {"[英雄副本]副本ID=3-301未开启，自动选择开启的第一个", "[英雄副本]挑战：青龙寨",
        "[英雄副本]获得3星"}},
      {"the newest set not in play",
       SetInfos({{3, 0}}),
       no_op,
       {1},
       {101},
       {"[英雄副本]副本ID=3-301未开启，自动选择开启的第一个", "[英雄副本]挑战：青龙寨",
        "[英雄副本]获得3星"}},
      {"a mission key above the passed one",
       SetInfos({{1, 103}}),
       [](ChallengeFixture& a) { a.S().player.mission_passed_max_key = 39; },
       {},
       {},
       {}},
      {"the target held back",
       SetInfos({{1, 103}}),
       [](ChallengeFixture& a) {
         a.S().defeats.push_back({kChallengeBattle, -1, 5000, 201});
       },
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Play(c.sets, 1);
    c.set(a);

    RunHeroMissions(a.s);

    EXPECT_EQ(a.Values("Challenge.Get_mission_infos", "mission_set_id"), c.asked);
    EXPECT_EQ(a.Values("Challenge.Enter", "mission_id"), c.fought);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), c.fought);
    EXPECT_EQ(a.Lines({"[英雄副本]"}), c.lines);
    if (c.fought.empty()) {
      EXPECT_EQ(a.Requests(), std::vector<std::string>{"Challenge.Get_set_infos"});
    }
  }
}

TEST(RunHeroMissions, ListedMissionsShortOfThreeStarsAreFoughtInOrderEachBackInTown) {
  ChallengeFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  (*a.missions)[2] = {{201, 2, 1}, {202, 3, 7}, {203, 1, 0}};
  a.Play(SetInfos({{1, 103}, {2, 202}}), 1);

  RunHeroMissions(a.s);

  EXPECT_EQ(a.Requests(),
            Join({{"Challenge.Get_set_infos", "Challenge.Get_mission_infos", "Challenge.Enter"},
                  Fight(true, 2),
                  {"Town.Enter", "Challenge.Enter"},
                  Fight(true, 3),
                  {"Town.Enter", "Challenge.Get_set_infos"}}));
  EXPECT_EQ(a.Values("Challenge.Enter", "mission_id"), (std::vector<int64_t>{201, 203}));
  EXPECT_EQ(a.Values("Challenge.Get_awards", "mission_id"),
            (std::vector<int64_t>{201, 201, 203, 203, 203}));
  EXPECT_EQ(a.Values("Challenge.Get_awards", "star"), (std::vector<int64_t>{2, 3, 1, 2, 3}));
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"),
            (std::vector<int64_t>{kChallengeBattle, kChallengeBattle}));
  EXPECT_EQ(a.Lines({"[英雄副本]"}),
            (std::vector<std::string>{"[英雄副本]挑战：玄武岭", "[英雄副本]挑战：风云渡"}));
  EXPECT_EQ(a.Lines({"[英雄关卡]"}), std::vector<std::string>(5, "[英雄关卡]获得:金疮药"));
}

TEST(RunHeroMissions, WithTheListNotReachingTheNewestSetsLastOnlyTheSetInfosAreAskedAgain) {
  ChallengeFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  (*a.missions)[2] = {{201, 3, 7}};
  a.Play(SetInfos({{2, 202}}), 1);

  RunHeroMissions(a.s);

  EXPECT_EQ(a.Requests(),
            (std::vector<std::string>{"Challenge.Get_set_infos", "Challenge.Get_mission_infos",
                                      "Challenge.Get_set_infos"}));
}

TEST(RunHeroMissions, TheNextMissionIsFoughtUpToThreeTimesAfterOneEntry) {
  struct Case {
    const char* name;
    std::vector<int> outcomes;
    int stars;
    size_t fights;
    std::vector<int64_t> awards;
    std::vector<std::string> lines;
    bool defeat;
  };
  const Case cases[] = {
      {"lost twice, then won",
       {2, 2, 1},
       3,
       3,
       {1, 2, 3},
       {"[英雄副本]挑战：玄武岭", "[英雄副本]获得3星"},
       false},
      {"seven stars said: three",
       {1},
       7,
       1,
       {1, 2, 3},
       {"[英雄副本]挑战：玄武岭", "[英雄副本]获得3星"},
       false},
      {"won without a star", {1}, 0, 1, {}, {"[英雄副本]挑战：玄武岭"}, false},
      {"lost three times", {2}, 3, 3, {}, {"[英雄副本]挑战：玄武岭"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Play(SetInfos({{1, 103}}), c.outcomes, c.stars);
    const size_t defeats = a.S().defeats.size();

    RunHeroMissions(a.s);

    EXPECT_EQ(a.Count("Challenge.Enter"), 1u);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), std::vector<int64_t>(c.fights, 201));
    EXPECT_EQ(a.Values("Challenge.Get_awards", "star"), c.awards);
    EXPECT_EQ(a.Lines({"[英雄副本]"}), c.lines);
    const std::vector<std::string> keys = a.Requests();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2], "Town.Enter");
    EXPECT_EQ(keys.back(), "Challenge.Get_set_infos");
    EXPECT_EQ(a.S().defeats.size(), defeats + (c.defeat ? 1 : 0));
    if (c.defeat) {
      EXPECT_EQ(a.S().defeats.back(), (session::DefeatRecord{kChallengeBattle, -1, 5000, 201}));
      EXPECT_EQ(a.Lines({"[战斗]加入"}),
                std::vector<std::string>{"[战斗]加入战败记录，等战力提升5%后再战"});
      // The next pass finds the set infos fresh and the target held back.
      const size_t asked = a.Requests().size();
      RunHeroMissions(a.s);
      EXPECT_EQ(a.Requests().size(), asked);
    }
  }
}

// The answer of another request lands in the shared slot while the first listed
// mission is fought: the second is fought all the same.
TEST(RunHeroMissions, TheListedMissionsAreWalkedAsTheyWereAnsweredWhateverTheSlotHoldsLater) {
  ChallengeFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  (*a.missions)[2] = {{201, 2, 1}, {202, 1, 0}};
  a.Play(SetInfos({{2, 201}}), 1);
  a.f.game.On("Battle.Start_battle", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Convoy.Choose_ship", "{'ship_id':2}");
  });

  RunHeroMissions(a.s);

  EXPECT_EQ(a.Values("Challenge.Enter", "mission_id"), (std::vector<int64_t>{201, 202}));
}

// The invitation's battle, fought after the target's, must not count as its win.
TEST(RunHeroMissions, AGoblinInvitationFoughtAfterALostFightLeavesTheLossStanding) {
  ChallengeFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Serve(SetInfos({{1, 103}}));
  const auto rounds = testing::InviteDuringFirstFight(a, 2, 2);
  const size_t defeats = a.S().defeats.size();

  RunHeroMissions(a.s);

  EXPECT_EQ(*rounds, 5);
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), (std::vector<int64_t>{201, 201, 201}));
  EXPECT_EQ(a.Count("Challenge.Get_star"), 0u);
  EXPECT_EQ(a.S().defeats.size(), defeats + 1);
}

TEST(RunHeroMissions, ALostSessionMidFightEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    (*a.missions)[2] = {{201, 2, 1}, {202, 1, 0}};
    a.Play(SetInfos({{2, 201}}), 1);
    std::shared_ptr<session::GameSession> routine_session = a.s;
    a.f.game.On("Battle.Start_ready", [&](FakeGameServer&, const ReceivedRequest&) { c.end(a); });
    const int64_t before = a.Now();

    RunHeroMissions(routine_session);

    EXPECT_LT(a.Now() - before, 15'000);
    EXPECT_EQ(a.Values("Challenge.Enter", "mission_id"), std::vector<int64_t>{201});
    EXPECT_EQ(a.Count("Challenge.Get_star"), 0u);
    EXPECT_EQ(a.Count("Town.Enter"), 0u);
    EXPECT_EQ(a.Count("Challenge.Get_set_infos"), 1u);
  }
}

}  // namespace
}  // namespace combat
