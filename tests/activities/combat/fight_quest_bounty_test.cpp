/*
 * Tests FightQuestBounty on a SideQuestFixture. Arm writes the reward tables, serves the town and
 * the battles, and leaves three daily fights. Each test seeds the cached reward list, then checks
 * the battles fought, the cache after a win and the counters. A daily entry is fought as battle
 * type 12 and a timed one as type 3. The last test shows a blocked reward returning -1, after
 * which RunSideQuests sends nothing.
 */
#include "activities/combat/fight_quest_bounty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/combat/run_side_quests.h"
#include "activities/combat/side_quest_fixture.h"

namespace combat {
namespace {

using testing::SideQuestFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// `status` answers every round, so 2 makes every fight a loss.
void Arm(SideQuestFixture& a, int status = 1) {
  a.Table("DailyRewardInfoList",
          "{'41':[41,0,0,'恶霸'],'42':[42,0,0,'飞贼'],'43':[43,0,0,'大盗']}");
  a.Table("RewardList", "{'41':" + session::Row(9, {{8, "'恶霸头子'"}}) + "}");
  a.PlayTown();
  a.Answer("Battle.Start_battle", a.StartBattle());
  a.Battles(status);
  // Three daily fights are left.
  a.S().counters.bounty_awards = 3;
}

// Collects the reward_id of each element of a JSON list, in order.
std::vector<int64_t> Ids(const protocol::JsonValue& list) {
  std::vector<int64_t> ids;
  for (int i = 0; i < protocol::JsonArrayLength(list); ++i) {
    ids.push_back(protocol::JsonMemberInt64(protocol::JsonArrayElement(list, i), "reward_id"));
  }
  return ids;
}

TEST(FightQuestBounty, OneFightInEachListAndAWonEntryLeavesTheCache) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().responses.reward_list = activities::testing::Json(
      "{'award_num':3,'daily_reward':[{'reward_id':42,'reward_level':10},"
      "{'reward_id':41,'reward_level':20},{'reward_id':43,'reward_level':"
      "30}],'limit_time_reward':[{'end_time':1800000000,'reward_id':41}]}");

  // Reward 41 appears in both lists, so it is fought twice; the complete cache needs no fetch.
  EXPECT_EQ(FightQuestBounty(a.S(), 41, "悬赏恶霸"), 1);

  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"), (std::vector<int64_t>{12, 3}));
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), (std::vector<int64_t>{41, 41}));
  EXPECT_EQ(a.Count("Reward.Get_all_reward_list"), 0u);
  const protocol::JsonValue& cache = a.S().responses.reward_list;
  // The won entry is removed from both lists, and award_num and bounty_awards drop from 3 to 2.
  EXPECT_EQ(Ids(protocol::JsonGetMember(cache, "daily_reward")), (std::vector<int64_t>{42, 43}));
  EXPECT_TRUE(Ids(protocol::JsonGetMember(cache, "limit_time_reward")).empty());
  EXPECT_EQ(protocol::JsonMemberInt(cache, "award_num"), 2);
  EXPECT_EQ(a.S().counters.bounty_awards, 2);
  EXPECT_EQ(a.Lines({"[支线任务]", "[日常悬赏]", "[限时击杀]"}),
            (std::vector<std::string>{"[支线任务]执行任务：悬赏恶霸", "[日常悬赏]挑战：恶霸Lv.20",
                                      "[限时击杀]挑战：恶霸头子"}));
}

TEST(FightQuestBounty, AMissingMemberIsAskedForAndNoDailyFightWithoutFightsLeft) {
  struct Case {
    const char* name;
    int32_t left;
    std::string cache;
    std::vector<std::string> requests_before_fights;
    std::vector<int64_t> types;
  };
  // With fights left, a missing award_num leads to Town.Enter and a fetch. With none left the
  // cache is only refetched when limit_time_reward is missing, without Town.Enter, and then only
  // the timed fight follows.
  const Case cases[] = {
      {"no daily count in the cache",
       3,
       "{'limit_time_reward':[]}",
       {"Town.Enter", "Reward.Get_all_reward_list"},
       {12, 3}},
      {"no fights left", 0, "{'limit_time_reward':[]}", {}, {}},
      {"an empty cache, no fights left", 0, "{}", {"Reward.Get_all_reward_list"}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideQuestFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.S().responses.reward_list = activities::testing::Json(c.cache);
    a.Answer("Reward.Get_all_reward_list",
             "{'award_num':3,'surplus_time':600,'racing_reward_cd_end_time':0,"
             "'daily_reward':[{'reward_id':41,'reward_level':20}],"
             "'limit_time_reward':[{'end_time':1800000000,'reward_id':41}],'reward_id':0,"
             "'hunt_num':0,'hunt_id':0,'hunt_nick':'田伯光'}");
    a.S().counters.bounty_awards = c.left;
    FightQuestBounty(a.S(), 41, "悬赏恶霸");
    std::vector<std::string> before;
    // Keeps the requests sent before the first battle request.
    for (const std::string& r : a.Requests()) {
      if (r.starts_with("Battle.")) break;
      before.push_back(r);
    }
    EXPECT_EQ(before, c.requests_before_fights);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"), c.types);
  }
}

TEST(FightQuestBounty, ACacheReplacedDuringTheFightLosesTheWonEntryByItsId) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.S().responses.reward_list = activities::testing::Json(
      "{'award_num':3,'daily_reward':[{'reward_id':42,'reward_level':10},"
      "{'reward_id':41,'reward_level':20}],'limit_time_reward':[]}");
  // A fresh board arrives while the battle is fought, in another order.
  a.f.game.On("Battle.Start_battle", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Reward.Get_all_reward_list",
           "{'award_num':3,'surplus_time':600,'racing_reward_cd_end_time':0,"
           "'daily_reward':[{'reward_id':41,'reward_level':20},{'reward_id':43,'reward_level':30},"
           "{'reward_id':42,'reward_level':10}],'limit_time_reward':[],'reward_id':0,"
           "'hunt_num':0,'hunt_id':0,'hunt_nick':'田伯光'}");
  });
  EXPECT_EQ(FightQuestBounty(a.S(), 41, "悬赏恶霸"), 1);
  // The entry is removed by its id rather than its old position, leaving 43 and 42 in the new
  // order.
  EXPECT_EQ(Ids(protocol::JsonGetMember(a.S().responses.reward_list, "daily_reward")),
            (std::vector<int64_t>{43, 42}));
}

TEST(FightQuestBounty, ALostFightKeepsTheEntry) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2);
  a.S().responses.reward_list = activities::testing::Json(
      "{'award_num':3,'daily_reward':[{'reward_id':41,'reward_level':20}],"
      "'limit_time_reward':[]}");
  // A loss returns 0 and changes neither the list nor the counter.
  EXPECT_EQ(FightQuestBounty(a.S(), 41, "悬赏恶霸"), 0);
  EXPECT_EQ(Ids(protocol::JsonGetMember(a.S().responses.reward_list, "daily_reward")),
            std::vector<int64_t>{41});
  EXPECT_EQ(a.S().counters.bounty_awards, 3);
  EXPECT_EQ(a.S().defeats.size(), 1u);  // the blank entry only: no record here
}

TEST(FightQuestBounty, ABlockedRewardEndsTheSideQuestsWithoutTheFinalList) {
  SideQuestFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Quests({{.id = 2006, .name = "悬赏恶霸", .kind = 7, .reward = 41},
            {.id = 2001, .town = 8, .name = "送信", .kind = 1}});
  a.Held({{2001, 0, 2}, {2006, 0, 1}});
  a.S().player.fight_power = 100;
  // A kind 3 record for reward 41 at the current fight power of 100 blocks the reward.
  a.S().defeats = {{3, 41, 100, -1}};

  // The blocked reward returns -1 without a log line.
  EXPECT_EQ(FightQuestBounty(a.S(), 41, "悬赏恶霸"), -1);
  EXPECT_TRUE(a.Lines({"[支线任务]"}).empty());

  // After the -1, the side quest run sends no request, not even the final list.
  RunSideQuests(a.s);
  EXPECT_TRUE(a.Requests().empty());
}

}  // namespace
}  // namespace combat
