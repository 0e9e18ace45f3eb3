/*
 * Tests the challenge-mission lookups and RunQuestChallengeMission against the fake game server.
 * Each case builds a ChallengeFixture and fills `missions` with the missions listed per set. Play
 * then serves the set infos and scripted fights. The checks cover the exact request sequence, the
 * ids each request carried, the log lines, and that `defeats` is left unchanged. Later tests push
 * a goblin invitation in the middle of a fight, and end the session in the middle of a fight.
 */
#include "activities/combat/challenge_missions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activities/combat/challenge_fixture.h"
#include "support/battle_script.h"

namespace combat {
namespace {

using testing::ChallengeFixture;
using testing::kOwnId;
using testing::kRivalId;
using testing::Listed;
using testing::SetInfos;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The lookups walk the tables' row order: the next mission after 103 is the first row of set 2,
// and both the last row (401) and an unknown id give 0.
TEST(ChallengeMissionLookups, FollowTheTablesRowOrder) {
  ChallengeFixture a;
  ASSERT_TRUE(a.s);
  EXPECT_EQ(FindFirstChallengeMission(1), 101);
  EXPECT_EQ(FindFirstChallengeMission(2), 201);
  EXPECT_EQ(FindFirstChallengeMission(9), 0);
  EXPECT_EQ(FindNextChallengeMission(101), 102);
  EXPECT_EQ(FindNextChallengeMission(103), 201) << "the next mission lies in the next set";
  EXPECT_EQ(FindNextChallengeMission(401), 0) << "the table's last";
  EXPECT_EQ(FindNextChallengeMission(999), 0) << "no such row";
  // With the fixture's own set table, set 1 is the first enabled.
  EXPECT_EQ(FirstEnabledChallengeSet(), 1);
  // The set is picked by its row's last field: set 3 has 0 there and set 4 has 1, so 4 is
  // returned; with set 3 alone nothing qualifies and the result is 0.
  a.Table("ChallengeMissionSetList", "{'3':[3,0,'威震江湖',0,0,0],'4':[4,0,'一代宗师',0,0,1]}");
  EXPECT_EQ(FirstEnabledChallengeSet(), 4);
  a.Table("ChallengeMissionSetList", "{'3':[3,0,'威震江湖',0,0,0]}");
  EXPECT_EQ(FirstEnabledChallengeSet(), 0);
}

// Either condition makes the routine give up with 0 before it sends any request.
TEST(RunQuestChallengeMission, ASweepOrADueEventSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChallengeFixture&)> close;
  };
  const Case cases[] = {
      {"a sweep running", [](ChallengeFixture& a) { a.S().timers.sweep_countdown = 30; }},
      {"a timed event due",
       [](ChallengeFixture& a) {
         // The group, the setting and a zero window together make the guild school event due.
         a.S().group.group_id = 1;
         a.Setting("自动帮派学院", true);
         a.S().events.guild_school.window = 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    (*a.missions)[1] = {{101, 3, 7}};
    a.Play(SetInfos({{1, 101}}), 1);
    c.close(a);
    // The asked mission, 102, is the one after the listed 101, yet nothing is fought.
    EXPECT_EQ(RunQuestChallengeMission(a.S(), 102), 0);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunQuestChallengeMission, FightsTheMissionOrTheNextOnTheWayAndTakesTheAwardsNotYetTaken) {
  struct Case {
    const char* name;
    int32_t mission;
    std::string sets;
    std::map<int32_t, std::vector<Listed>> missions;
    int status;  // of the fight
    int stars;   // Get_star's answer
    bool practising;
    int32_t asked_set;  // of Get_mission_infos
    int32_t fought;     // 0: none
    const char* fought_name;
    std::vector<int64_t> awards;
    int result;
  };
  // The target is the asked mission if it is listed. Otherwise it is the one after the last
  // listed, or the first in an open set. Awards are star numbers 1 to min(stars, 3) whose bit
  // 1<<(n-1) is clear in the mask: stars 3 with mask 1 skips award 1 and leaves {2, 3}, and mask
  // 120 sets no low bit, so all three remain.
  const Case cases[] = {
      {"listed with award 1 taken, three stars won",
       102,
       SetInfos({{1, 102}}),
       {{1, {{101, 3, 7}, {102, 1, 1}}}},
       1,
       3,
       false,
       1,
       102,
       "白虎堂",
       {2, 3},
       1},
      {"not listed: the one after the last listed",
       103,
       SetInfos({{1, 101}}),
       {{1, {{101, 3, 7}}}},
       1,
       3,
       false,
       1,
       102,
       "白虎堂",
       {1, 2, 3},
       1},
      {"nothing listed: the set's first",
       102,
       SetInfos({{1, 0}}),
       {{1, {}}},
       1,
       2,
       false,
       1,
       101,
       "青龙寨",
       {1, 2},
       1},
      {"its set not open: the next in the last open set",
       301,
       SetInfos({{1, 103}, {2, 201}}),
       {{2, {{201, 2, 0}}}},
       1,
       1,
       false,
       2,
       202,
       "麒麟洞",
       {1},
       1},
      {"no set open: the first set in play",
       201,
       SetInfos({}),
       {{1, {}}},
       1,
       1,
       false,
       1,
       101,
       "青龙寨",
       {1},
       1},
      {"no star won",
       102,
       SetInfos({{1, 102}}),
       {{1, {{102, 0, 0}}}},
       1,
       0,
       false,
       1,
       102,
       "白虎堂",
       {},
       1},
      {"seven stars said: three awards",
       102,
       SetInfos({{1, 102}}),
       {{1, {{102, 0, 0}}}},
       1,
       7,
       false,
       1,
       102,
       "白虎堂",
       {1, 2, 3},
       1},
      {"a negative star: none",
       102,
       SetInfos({{1, 102}}),
       {{1, {{102, 0, 0}}}},
       1,
       -1,
       false,
       1,
       102,
       "白虎堂",
       {},
       1},
      {"award bits above the third: the three stars' own",
       102,
       SetInfos({{1, 102}}),
       {{1, {{102, 0, 120}}}},
       1,
       3,
       false,
       1,
       102,
       "白虎堂",
       {1, 2, 3},
       1},
      {"lost",
       102,
       SetInfos({{1, 102}}),
       {{1, {{102, 1, 1}}}},
       2,
       3,
       false,
       1,
       102,
       "白虎堂",
       {},
       0},
      {"practising: the practice ends first",
       102,
       SetInfos({{1, 102}}),
       {{1, {{102, 1, 1}}}},
       1,
       3,
       true,
       1,
       102,
       "白虎堂",
       {2, 3},
       1},
      {"the table's last listed: nothing to fight",
       402,
       SetInfos({{4, 401}}),
       {{4, {{401, 3, 7}}}},
       1,
       3,
       false,
       4,
       0,
       "",
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    *a.missions = c.missions;
    // Every fight is answered with the case's status, and Get_star with its star count.
    a.Play(c.sets, c.status, c.stars);
    // Practice status 1 makes the routine end the practice before it enters the mission.
    a.S().run_state.practice_status = c.practising ? 1 : 0;
    // The defeat count is taken before the call, so the check at the end compares against the
    // fixture's own entries.
    const size_t defeats = a.S().defeats.size();

    EXPECT_EQ(RunQuestChallengeMission(a.S(), c.mission), c.result);

    // Both lookups are sent in every case, even when nothing is fought.
    std::vector<std::string> want = {"Challenge.Get_set_infos", "Challenge.Get_mission_infos"};
    if (c.practising) want.push_back("Practice.End_practice");
    if (c.fought != 0) {
      for (const char* key :
           {"Challenge.Enter", "Battle.Start_battle", "Battle.Start_ready", "Battle.Next_round"}) {
        want.push_back(key);
      }
      // Stars are only asked for after a won fight (status 1).
      if (c.status == 1) want.push_back("Challenge.Get_star");
      // One award request goes out for each award not yet taken.
      want.insert(want.end(), c.awards.size(), "Challenge.Get_awards");
      // After a fight the routine re-enters the town and moves in it, so these come last.
      want.push_back("Town.Enter");
      want.push_back("Town.Move");
    }
    EXPECT_EQ(a.Requests(), want);
    EXPECT_EQ(a.Values("Challenge.Get_mission_infos", "mission_set_id"),
              std::vector<int64_t>{c.asked_set});
    std::vector<int64_t> fought;
    if (c.fought != 0) fought.push_back(c.fought);
    EXPECT_EQ(a.Values("Challenge.Enter", "mission_id"), fought);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), fought);
    if (c.fought != 0) {
      // Challenge battles are started with battle type 5.
      EXPECT_EQ(protocol::JsonMemberInt(a.Last("Battle.Start_battle"), "battle_type"), 5);
    }
    EXPECT_EQ(a.Values("Challenge.Get_awards", "star"), c.awards);
    EXPECT_EQ(a.Values("Challenge.Get_awards", "mission_id"),
              std::vector<int64_t>(c.awards.size(), c.fought));
    std::vector<std::string> lines;
    if (c.fought != 0) {
      lines.push_back(std::string("[英雄副本]挑战：") + c.fought_name);
    }
    // Each award taken adds one log line.
    lines.insert(lines.end(), c.awards.size(), "[英雄关卡]获得:金疮药");
    EXPECT_EQ(a.Lines({"[英雄副本]", "[英雄关卡]"}), lines);
    EXPECT_EQ(a.S().defeats.size(), defeats) << "a quest's lost fight goes into no defeat record";
  }
}

// The invitation's battle, fought after the quest's, must not stand in for it.
TEST(RunQuestChallengeMission, AGoblinInvitationFoughtAfterALostFightLeavesTheLossStanding) {
  ChallengeFixture a;
  ASSERT_TRUE(a.s);
  (*a.missions)[1] = {{102, 1, 1}};
  a.Serve(SetInfos({{1, 102}}));
  a.Setting("斩妖接受邀请", true);
  a.Table("ChopGoblinList", "{'3':[3,1]}");
  a.Answer("Chop_goblin.Get_chop_goblin_info",
           "{'goblin_id1':3,'goblin_state1':0,'surplus_time':60,'award_num':1,"
           "'goblin_quest_status':0,'goblin_quest_id':0}");
  a.Answer("Chop_goblin.Choice_goblin", "{}");
  a.Answer("Chop_goblin.Agree_invite", "{}");
  a.Answer("Chop_goblin.Ready_start_battle", "{}");
  // The counter lives behind a shared pointer so that the copied handler updates one count over
  // all rounds.
  auto rounds = std::make_shared<int>(0);
  a.f.game.On("Battle.Next_round", [rounds](FakeGameServer& g, const ReceivedRequest& r) {
    const auto round = [&](int status, int now) {
      return g.Frame("Battle.Next_round", testing_support::Round(status, now, 1, kOwnId, kRivalId));
    };
    ++*rounds;
    // On the first round the server pushes an invitation and delays the round's answer by 800 ms,
    // so the invitation arrives while the quest's fight waits.
    if (*rounds == 1) {
      g.Push("Chop_goblin.Notify_invite",
             "{'pid':" + std::to_string(kRivalId) + ",'nick':'任盈盈','goblin_id':3}");
      g.SendLater(800, round(0, 0));
    } else if (*rounds == 2) {
      g.SendToClient(r.client, round(2, 1));  // the quest's fight: lost
    } else {
      g.SendToClient(r.client, round(1, 0));  // the invitation's: won
    }
  });

  // The later invitation battle is won, yet the lost quest fight decides the result, so no stars
  // or awards are taken.
  EXPECT_EQ(RunQuestChallengeMission(a.S(), 102), 0);

  EXPECT_EQ(a.Count("Chop_goblin.Agree_invite"), 1u);
  EXPECT_EQ(a.Count("Challenge.Get_star"), 0u);
  EXPECT_EQ(a.Count("Challenge.Get_awards"), 0u);
  EXPECT_EQ(a.Requests().back(), "Town.Move");
}

TEST(RunQuestChallengeMission, ALostSessionMidFightEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    ChallengeFixture a;
    ASSERT_TRUE(a.s);
    (*a.missions)[1] = {{102, 1, 1}};
    a.Play(SetInfos({{1, 102}}), 1);
    // A second owner keeps the session that the routine runs on alive, whatever the ending does to
    // `a.s`.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    // The session is ended just as the battle is readied.
    a.f.game.On("Battle.Start_ready", [&](FakeGameServer&, const ReceivedRequest&) { c.end(a); });
    const int64_t before = a.Now();

    EXPECT_EQ(RunQuestChallengeMission(*routine_session, 102), 0);

    // The routine must return within 10 s of clock time rather than wait out its timeouts.
    EXPECT_LT(a.Now() - before, 10'000);
    EXPECT_EQ(a.Count("Challenge.Get_star"), 0u);
    EXPECT_EQ(a.Count("Town.Enter"), 0u);
    EXPECT_EQ(a.Count("Town.Move"), 0u);
  }
}

}  // namespace
}  // namespace combat
