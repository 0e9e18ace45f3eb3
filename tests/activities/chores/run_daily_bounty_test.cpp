/*
 * Tests RunDailyBounty, whose three parts each have their own setting: daily bounties,
 * limited-time targets and the racing target. Arm turns all three off, sets the bounty level to 10
 * and loads the target names. Each test turns one part on and gives the reward list either as a
 * fetch answer or already stored in the session. It scripts fight results with PlayFights, using
 * status 1 for a win and 2 for a loss as the cases do. The tests check the battles started, the
 * log lines, the stored reward list, the bounty counter and defeat records.
 */
#include "activities/chores/run_daily_bounty.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "activities/chores/fight_script.h"
#include "engine/defeat_records.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing::Json;
using testing::PlayFights;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Limited end times are set from noon. One that ends at kNoon itself counts as expired.
constexpr int32_t kNoon = activities::testing::kNoon;
// Battle type of the limited-time fights and of their defeat records.
constexpr int kReward = 3;
// Battle type of the daily bounty fights.
constexpr int kDailyReward = 12;

// Every part switched off; each test opens its own.
void Arm(ChoresFixture& a) {
  a.SetFeature("悬赏", 30);
  a.Setting("自动日常悬赏", false);
  a.Setting("自动限时击杀", false);
  a.Setting("自动竞速通缉", false);
  session::SetSettingInt(a.S().settings, "日常悬赏等级", 10);
  // Daily bounty names keyed by reward id. RewardList gives limited and racing target names in
  // column 8.
  a.Table("DailyRewardInfoList", "{'1':[1,0,0,'山贼'],'2':[2,0,0,'水寇'],'3':[3,0,0,'马贼']}");
  a.Table("RewardList",
          "{'11':[11,0,0,0,0,0,0,0,'采花贼'],'12':[12,0,0,0,0,0,0,0,'独行盗'],"
          "'13':[13,0,0,0,0,0,0,0,'血刀老祖']}");
  a.PlayTown();
}

// Builds a Reward.Get_all_reward_list answer: the bounties left, the daily and limited entries,
// and the racing target id, with 0 for none.
std::string Rewards(int award_num, const std::string& daily, const std::string& limited,
                    int racing) {
  return "{'award_num':" + std::to_string(award_num) +
         ",'surplus_time':600,'racing_reward_cd_end_time':0,'daily_reward':[" + daily +
         "],'limit_time_reward':[" + limited + "],'reward_id':" + std::to_string(racing) +
         ",'hunt_num':0,'hunt_id':0,'hunt_nick':'田伯光'}";
}

std::string Limited(int id, int64_t end) {
  return "{'end_time':" + std::to_string(end) + ",'reward_id':" + std::to_string(id) + "}";
}

// Each case closes one gate on a ready daily bounty, and not even Town.Enter is sent.
TEST(RunDailyBounty, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"feature locked", [](ChoresFixture& a) { a.SetFeature("悬赏", 51); }},
      {"a timed event due",
       [](ChoresFixture& a) {
         a.SetFeature("剑气之争", 30);
         a.Setting("自动剑气之争", true);
         a.S().events.camp.window = 0;
       }},
      {"no daily bounty left", [](ChoresFixture& a) { a.S().counters.bounty_awards = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("自动日常悬赏", true);
    a.S().counters.bounty_awards = 3;
    a.Answer("Reward.Get_all_reward_list", Rewards(3, "{'reward_id':3,'reward_level':12}", "", 0));
    PlayFights(a, {1});
    c.close(a);
    RunDailyBounty(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunDailyBounty, DailyBountiesFromTheSetLevelUpLastFirstWhileAnyAreLeft) {
  struct Case {
    const char* name;
    int left;
    std::vector<int> statuses;
    std::vector<int64_t> fought;
    int left_after;
    std::vector<int64_t> kept;  // reward ids still listed
  };
  // Of levels 9, 10 and 12, the set level 10 admits ids 2 and 3, which are fought highest first.
  // Three left with two wins leaves 1 left and id 1 listed. With one left, the run stops after id
  // 3. A loss at 3 keeps it listed and the count at 2, while the win at 2 removes that entry.
  const Case cases[] = {
      {"two wins of three", 3, {1, 1}, {3, 2}, 1, {1}},
      {"the last one left ends it", 1, {1}, {3}, 0, {1, 2}},
      {"a loss stays listed", 3, {2, 1}, {3, 2}, 2, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("自动日常悬赏", true);
    a.S().counters.bounty_awards = c.left;
    a.Answer("Reward.Get_all_reward_list",
             Rewards(c.left,
                     "{'reward_id':1,'reward_level':9},{'reward_id':2,'reward_level':10},"
                     "{'reward_id':3,'reward_level':12}",
                     "", 0));
    PlayFights(a, c.statuses);

    RunDailyBounty(a.s);

    // The town is entered first, and the list is fetched once for the whole run.
    EXPECT_EQ(a.Requests().front(), "Town.Enter");
    EXPECT_EQ(a.Count("Reward.Get_all_reward_list"), 1u);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), c.fought);
    for (int64_t type : a.Values("Battle.Start_battle", "battle_type")) {
      EXPECT_EQ(type, kDailyReward);
    }
    EXPECT_EQ(a.Lines({"[日常悬赏]"}).front(), "[日常悬赏]挑战：马贼Lv.12");
    EXPECT_EQ(a.S().counters.bounty_awards, c.left_after);
    // The stored answer's award_num follows the counter.
    EXPECT_EQ(protocol::JsonMemberInt(a.S().responses.reward_list, "award_num"), c.left_after);
    std::vector<int64_t> kept;
    const protocol::JsonValue list =
        protocol::JsonGetMember(a.S().responses.reward_list, "daily_reward");
    for (int i = 0; i < protocol::JsonArrayLength(list); ++i) {
      kept.push_back(protocol::JsonMemberInt(protocol::JsonArrayElement(list, i), "reward_id"));
    }
    EXPECT_EQ(kept, c.kept);
  }
}

TEST(RunDailyBounty, AWonLimitedTargetLetsTheNextMoveUpAndALossIsRecorded) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动限时击杀", true);
  // The list is already stored, so nothing is fetched; 11 is won and 12 lost.
  a.S().responses.reward_list =
      Json(Rewards(0, "", Limited(11, kNoon + 3600) + "," + Limited(12, kNoon + 3600), 0));
  PlayFights(a, {1, 2});

  RunDailyBounty(a.s);

  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), (std::vector<int64_t>{11, 12}));
  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_type"),
            (std::vector<int64_t>{kReward, kReward}));
  EXPECT_EQ(a.Lines({"[限时击杀]", "[战斗]加入"}),
            (std::vector<std::string>{"[限时击杀]挑战：采花贼", "[限时击杀]挑战：独行盗",
                                      "[战斗]加入战败记录，等战力提升5%后再战"}));
  EXPECT_EQ(a.Count("Reward.Get_all_reward_list"), 0u);
  // The won 11 leaves the stored list. The lost 12 stays and gets a defeat record under battle
  // type kReward.
  EXPECT_EQ(protocol::JsonToText(
                protocol::JsonGetMember(a.S().responses.reward_list, "limit_time_reward")),
            protocol::JsonToText(Json("[" + Limited(12, kNoon + 3600) + "]")));
  EXPECT_EQ(engine::IsBlockedByDefeatRecord(a.S(), kReward, 12, -1), 1);
}

TEST(RunDailyBounty, AListReplacedDuringABattleLosesTheWonEntryNotTheOneInItsPlace) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动限时击杀", true);
  a.S().responses.reward_list =
      Json(Rewards(0, "", Limited(11, kNoon + 3600) + "," + Limited(12, kNoon + 3600), 0));
  PlayFights(a, {1, 1});
  // While the first target is fought, a new list puts another target in front.
  a.f.game.On("Battle.Start_battle", [&a](FakeGameServer&, const ReceivedRequest& r) {
    if (protocol::JsonMemberInt(r.fields, "battle_id") != 11) return;
    a.S().responses.reward_list =
        Json(Rewards(0, "",
                     Limited(10, kNoon + 3600) + "," + Limited(11, kNoon + 3600) + "," +
                         Limited(12, kNoon + 3600),
                     0));
  });

  RunDailyBounty(a.s);

  EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), (std::vector<int64_t>{11, 12}));
  // 11 and 12 are both won and taken out by id, so 10, now first, is kept.
  EXPECT_EQ(protocol::JsonToText(
                protocol::JsonGetMember(a.S().responses.reward_list, "limit_time_reward")),
            protocol::JsonToText(Json("[" + Limited(10, kNoon + 3600) + "]")));
}

TEST(RunDailyBounty, AnExpiredLimitedTargetIsNotFoughtAndTheListIsAskedForOnce) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动限时击杀", true);
  a.S().responses.reward_list = Json(Rewards(0, "", Limited(13, kNoon), 0));
  // The expired 13 is not fought. One fetch brings an empty list, and nothing else is sent, not
  // even Town.Enter.
  a.Answer("Reward.Get_all_reward_list", Rewards(0, "", "", 0));
  PlayFights(a, {1});
  RunDailyBounty(a.s);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Reward.Get_all_reward_list"});
}

TEST(RunDailyBounty, TheRacingTarget) {
  struct Case {
    const char* name;
    int racing_id;
    int countdown;
    int status;
    std::vector<int64_t> fought;
    int64_t id_after;
    bool recorded;
  };
  // A won racing target clears reward_id to 0, while a lost one keeps 13 and adds a defeat record.
  // Id 0 means there is none, and a running countdown holds the fight back and keeps the id.
  const Case cases[] = {
      {"won", 13, 0, 1, {13}, 0, false},
      {"lost", 13, 0, 2, {13}, 13, true},
      {"none", 0, 0, 1, {}, 0, false},
      {"its countdown running", 13, 60, 1, {}, 13, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    a.Setting("自动竞速通缉", true);
    a.S().timers.racing_reward_countdown = c.countdown;
    a.S().responses.reward_list = Json(Rewards(0, "", "", c.racing_id));
    PlayFights(a, {c.status});
    RunDailyBounty(a.s);
    EXPECT_EQ(a.Values("Battle.Start_battle", "battle_id"), c.fought);
    EXPECT_EQ(protocol::JsonMemberInt(a.S().responses.reward_list, "reward_id"), c.id_after);
    EXPECT_EQ(a.Lines({"[战斗]加入"}).size(), c.recorded ? 1u : 0u);
    if (!c.fought.empty()) {
      // The line names the target from RewardList column 8.
      EXPECT_EQ(a.Lines({"[竞速通缉]"}), std::vector<std::string>{"[竞速通缉]挑战：血刀老祖"});
    }
  }
}

}  // namespace
}  // namespace chores
