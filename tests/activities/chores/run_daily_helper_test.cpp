/*
 * Drives RunDailyHelper against a ChoresFixture whose fake game server returns canned answers,
 * then checks which requests went out and in what order, the fields they carried, the tagged log
 * lines and the run_state flags left behind. Each test builds a fresh fixture, switches on
 * features and settings, fills definition tables and answers, and calls RunDailyHelper once.
 * ArmAll prepares every chore so that one call walks the full sequence, while ArmOnly enables a
 * single chore so a test can vary just its inputs. A request with no answer models a silent
 * server, and handlers registered with On inject pushes, disconnects or a replaced session
 * mid-run.
 */
#include "activities/chores/run_daily_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "activities/chores/friend_combos.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace chores {
namespace {

using activities::testing::kNoon;
using testing::ChoresFixture;
using testing::kFriendId;
using testing::kOtherFriendId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// 2023-11-15 00:00:00 of the game's calendar (UTC+8).
constexpr int32_t kGameMidnight = kNoon - 12 * 3600;

// Awards 1 to 4 of bit values 1, 2, 4 and 8 need more than 10, 30, 60 and 90 points.
void SetAwards(ChoresFixture& a) {
  // Each row holds id, name, bit value, 0 and threshold; the award tests show a threshold must be
  // strictly exceeded, so exactly 10 points claim nothing.
  a.Table("DailyQuestAwardList",
          "{'1':[1,'铜钱',1,0,10],'2':[2,'阅历',2,0,30],'3':[3,'礼券',4,0,60],"
          "'4':[4,'元宝',8,0,90]}");
}

// Two friends, kOtherFriendId first and kFriendId last; the flower tests rely on this order, since
// a random pick with no senders takes the last friend, and the pickers put kFriendId at index 2.
std::string Friends() {
  return "{'friends':[{'pid':" + std::to_string(kOtherFriendId) +
         ",'nickname':'任盈盈','role_id':2,'level':50,'is_online':1},{'pid':" +
         std::to_string(kFriendId) + ",'nickname':'岳灵珊','role_id':2,'level':40,'is_online':0}]}";
}

// left_num is how many worships remain; the worship test expects one Worship request per remaining
// count.
std::string Celebrities(int left, const std::string& players) {
  return "{'left_num':" + std::to_string(left) + ",'players':[" + players + "]}";
}

// A fight_num of 0 makes a player ineligible for worship, even when the setting names them.
std::string Player(int64_t pid, const char* nick, int fight) {
  return "{'pid':" + std::to_string(pid) + ",'nick':'" + nick +
         "','fight_num':" + std::to_string(fight) + "}";
}

// Every chore switched on and unlocked, in a guild, with one good of the merchant, one
// learn type and one side quest to take, and the server answering all of it.
void ArmAll(ChoresFixture& a) {
  for (const char* feature : {"招财神符", "日常助手", "每日签到", "名人堂", "排行榜", "礼券商人"}) {
    a.SetFeature(feature, 30);
  }
  for (const char* key : {"自动开元通宝", "自动日常奖励", "自动每日签到", "自动名人膜拜",
                          "自动好友送花", "自动排行奖励", "自动帮派上香", "自动帮派捐献",
                          "自动支线任务", "自动杂货商礼券购买", "自动武学升级"}) {
    a.Setting(key, true);
  }
  // Ticks merchant good 4; the run is expected to buy one good and then open it.
  a.Flag("杂货商礼券商品_", 4, true);
  // Ticks flag 2, which the study tests show is 攻击, so only that type is raised.
  a.Flag("武学升级_", 2, true);
  // Matches kFriendId's nickname in Friends(), so the flower goes to kFriendId.
  session::SetSettingText(a.S().settings, "好友送花名单", "岳灵珊");
  // The Incense request is expected to carry incense_type 2.
  session::SetSettingInt(a.S().settings, "帮派上香类别", 2);
  // Below the warehouse limit of 5000 from GroupWarehouseLevelList level 3, so the full 1000 is
  // donated.
  session::SetSettingInt(a.S().settings, "帮派捐献额度", 1000);
  // A nonzero group_id puts the player in a guild, which the incense, donation, study and
  // guild-ranking chores need.
  a.S().group.group_id = 8;
  // Without this the flower chore asks nothing; a successful send clears it to 0.
  a.S().run_state.can_send_flower = 1;
  a.S().player.coins = 3'000'000'000;
  a.S().player.bag_size = 60;
  // Item 625 is the bag named in ItemList; the purchase is expected to send dest_pos 20, the
  // second number of this entry.
  a.S().items = {session::ItemEntry{}, {625, 20, 1, 0, 0}};
  // Equals the 700 in TownList row 7; the side quest row also carries 7, and with both in place
  // the run receives quest 101.
  a.S().player.town_key = 700;
  SetAwards(a);
  a.Table("GroupWarehouseLevelList", "{'3':[3,0,0,5000]}");
  a.Table("ItemList", "{'625':[625,3,0,0,'铜钱袋']}");
  a.Table("ItemTypeList", "{'3':[3,0,10]}");
  // Raising 攻击 from level 7 costs 600, exactly the contribution in the study answer, so there is
  // one raise to Lv.8 and nothing left.
  a.Table("GroupLearnLevelList", "{'7':[7,600]}");
  a.Table("SideQuestList",
          "{'101':" + session::Row(18, {{0, "101"}, {1, "7"}, {2, "'寻找令狐冲'"}}) + "}");
  a.Table("TownList", "{'7':[7,700,'洛阳']}");

  // Its coins of 5000 become the [开元通宝] line's +5000.
  a.Answer("Player.Get_rune_info", "{'ingot':0,'coins':5000}");
  a.Answer("Player.Ingot_to_coins", "{'player_ingot':100,'coins':5000}");
  // award_state 5 has bits 1 and 4 set, so awards 1 and 3 are taken; 60 points exceed 30 but not
  // 60, so only award 2 is claimed and the state becomes 7.
  a.Answer("Daily_quest.Info", "{'award_state':5,'active_num':60}");
  a.Answer("Daily_quest.Award", "{}");
  a.Answer("Checkin.Get_info", "{'now_month':16383}");  // days 1 to 14
  a.Answer("Checkin.Checkin", "{}");
  // 50 vouchers at the start; the run is expected to leave 10.
  a.Answer("Item.Get_voucher_record", "{'voucher_num':50,'record':[]}");
  a.Answer("Item.Buy_by_voucher", "{'out_of_date':0}");
  a.Answer("Prop.Open_box", "{'awards':[]}");
  // One worship left between two players; with no name set, kFriendId's higher fight number of
  // 1200 wins.
  a.Answer("Worship.Celebritys", Celebrities(1, Player(kOtherFriendId, "东方不败", 900) + "," +
                                                    Player(kFriendId, "风清扬", 1200)));
  a.Answer("Worship.Worship", "{}");
  a.Answer("Friend.Get_friend_list", Friends());
  a.Answer("Flower.Send", "{}");
  // Each chart answers num 3 and is followed by one Charts.Award, with charts_type 0 to 3 in this
  // order.
  for (const char* charts : {"Charts.Fight_num_charts", "Charts.Fame_charts",
                             "Charts.Active_charts", "Charts.Group_charts"}) {
    a.Answer(charts, "{'num':3}");
  }
  a.Answer("Charts.Award", "{}");
  // incense_type 0 lets Incense be sent; a nonzero value skips it, as TheGuildChores shows.
  a.Answer("Group_agora.Get_gods_info", "{'incense_type':0}");
  a.Answer("Group_agora.Incense", "{}");
  // Nothing given today, at warehouse level 3, which matches the GroupWarehouseLevelList row
  // above.
  a.Answer("Group.Get_donation_list", "{'donation_for_day':0,'warehouse_level':3}");
  a.Answer("Group.Donation", "{'result':1}");
  a.Answer("Group.Get_study_info",
           "{'bookhouse_level':9,'contribution':600,'learn_hth':0,'learn_atk':7,'learn_def':0,"
           "'learn_spe':0,'learn_cul':0,'learn_hit':0,'learn_crh':0,'learn_blk':0,'learn_tnc':0,"
           "'learn_dst':0}");
  a.Answer("Group.Learn", "{}");
  // Both side quest lists are empty, so quest 101 is neither pending nor awarded and gets
  // received.
  a.Answer("Side_quest.Get_no_award_side_quest_list", "{'side_quests':[]}");
  a.Answer("Side_quest.Get_all_awarded_side_quest_list", "{'side_quests':[]}");
  a.Answer("Side_quest.Receive_side_quest", "{}");
}

// Only the chore a test looks at: its feature unlocked and its setting on.
void ArmOnly(ChoresFixture& a, const char* feature, const char* setting) {
  // An empty feature name skips unlocking, for chores with no feature of their own such as the
  // flower and guild ones.
  if (*feature) a.SetFeature(feature, 30);
  a.Setting(setting, true);
}

TEST(RunDailyHelper, EachClosedGateSendsNothingAndLeavesTheFlag) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
    int done_after;
  };
  const Case cases[] = {
      {"done already", [](ChoresFixture& a) { a.S().run_state.daily_helper_done = 1; }, 1},
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }, 0},
      {"logging in", [](ChoresFixture& a) { a.S().state = 1; }, 0},
  };
  // Each gate case starts from a fully armed fixture, so only the closed gate can explain the
  // silence.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    ArmAll(a);
    c.close(a);
    RunDailyHelper(a.s);
    EXPECT_TRUE(a.Requests().empty());
    // Neither requests nor log lines: the gate is checked before any chore starts.
    EXPECT_TRUE(session::LogLines(a.f.t.ui).empty());
    // Only the already-done case keeps 1; a stopped loop or a login in progress leaves the flag at
    // 0.
    EXPECT_EQ(a.S().run_state.daily_helper_done, c.done_after);
  }
  // Every chore switched off: nothing asked, and the run still counts as done.
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  RunDailyHelper(a.s);
  EXPECT_TRUE(a.Requests().empty());
  EXPECT_EQ(a.S().run_state.daily_helper_done, 1);
}

TEST(RunDailyHelper, OneRunDoesTheChoresInOrderAndSetsItsFlag) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  ArmAll(a);

  RunDailyHelper(a.s);

  // After a raise the study info is queried once more, and after receiving a side quest the
  // pending list is asked again, so both appear twice.
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Player.Get_rune_info",
                                                    "Player.Ingot_to_coins",
                                                    "Daily_quest.Info",
                                                    "Daily_quest.Award",
                                                    "Checkin.Get_info",
                                                    "Checkin.Checkin",
                                                    "Item.Get_voucher_record",
                                                    "Item.Buy_by_voucher",
                                                    "Prop.Open_box",
                                                    "Worship.Celebritys",
                                                    "Worship.Worship",
                                                    "Friend.Get_friend_list",
                                                    "Flower.Send",
                                                    "Charts.Fight_num_charts",
                                                    "Charts.Award",
                                                    "Charts.Fame_charts",
                                                    "Charts.Award",
                                                    "Charts.Active_charts",
                                                    "Charts.Award",
                                                    "Charts.Group_charts",
                                                    "Charts.Award",
                                                    "Group_agora.Get_gods_info",
                                                    "Group_agora.Incense",
                                                    "Group.Get_donation_list",
                                                    "Group.Donation",
                                                    "Group.Get_study_info",
                                                    "Group.Learn",
                                                    "Group.Get_study_info",
                                                    "Side_quest.Get_no_award_side_quest_list",
                                                    "Side_quest.Get_all_awarded_side_quest_list",
                                                    "Side_quest.Receive_side_quest",
                                                    "Side_quest.Get_no_award_side_quest_list"}));
  // Lines keeps only the log lines with these tags; the flower line names the setting's friend,
  // and the guild lines show the donation and the single raise from Lv.7.
  EXPECT_EQ(
      a.Lines(
          {"[开元通宝]", "[日常助手]", "[杂货商]", "[名人堂]", "[鲜花]", "[帮派]", "[支线任务]"}),
      (std::vector<std::string>{"[开元通宝]获得铜钱+5000", "[日常助手]领取:阅历",
                                "[杂货商]购买:铜钱袋", "[杂货商]打开使用:铜钱袋",
                                "[名人堂]膜拜:风清扬", "[名人堂]膜拜成功", "[鲜花]赠送：岳灵珊",
                                "[鲜花]送花成功", "[帮派]捐献成功", "[帮派]【攻击】武学升级->Lv.8",
                                "[帮派]武学升级成功", "[支线任务]接收任务：寻找令狐冲"}));
  // The game's day on the server clock: 2023-11-15.
  EXPECT_EQ(a.Values("Checkin.Checkin", "month"), std::vector<int64_t>{11});
  EXPECT_EQ(a.Values("Checkin.Checkin", "day"), std::vector<int64_t>{15});
  // Only award 2, as traced at the Daily_quest.Info answer in ArmAll.
  EXPECT_EQ(a.Values("Daily_quest.Award", "award_id"), std::vector<int64_t>{2});
  // One claim per chart, in request order; charts_type 3 is there only because the player is in a
  // guild.
  EXPECT_EQ(a.Values("Charts.Award", "charts_type"), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(a.Values("Group_agora.Incense", "incense_type"), std::vector<int64_t>{2});
  EXPECT_EQ(a.Values("Group.Donation", "coins"), std::vector<int64_t>{1000});
  // Player ids whole on the wire.
  EXPECT_EQ(a.Values("Worship.Worship", "pid"), std::vector<int64_t>{kFriendId});
  EXPECT_EQ(a.Values("Flower.Send", "pid"), std::vector<int64_t>{kFriendId});
  EXPECT_EQ(a.Values("Flower.Send", "flower_type"), std::vector<int64_t>{0});
  const session::RunStateRecord& run = a.S().run_state;
  // 5 OR 2: the claimed bit joins the taken ones.
  EXPECT_EQ(run.daily_award_state, 7);
  EXPECT_EQ(run.can_send_flower, 0);
  EXPECT_EQ(run.side_quests_done, 1);
  EXPECT_EQ(run.daily_helper_done, 1);
  EXPECT_EQ(a.S().player.voucher, 10);
  EXPECT_EQ(a.Values("Item.Buy_by_voucher", "dest_pos"), std::vector<int64_t>{20});
  // The friend list of the flower step filled both pickers.
  EXPECT_EQ(a.f.t.ui.combos["设置_好友送花列表框"].select, 2);
}

TEST(RunDailyHelper, AwardsAreClaimedByTheirBitValues) {
  struct Case {
    const char* name;
    std::string info;
    std::vector<int64_t> claimed;
    std::vector<std::string> lines;
    int32_t state_after;
  };
  // In the first case bits 1 and 4 of 5 mark awards 1 and 3 as taken, and 60 passes 30 but not 60,
  // so only award 2 is claimed, making 7. With 91 points every threshold is passed, so 0 becomes
  // 15.
  const Case cases[] = {
      {"1 and 3 taken, 60 points: only 2, and 3 is not passed",
       "{'award_state':5,'active_num':60}",
       {2},
       {"[日常助手]领取:阅历"},
       7},
      {"none taken, 91 points",
       "{'award_state':0,'active_num':91}",
       {1, 2, 3, 4},
       {"[日常助手]领取:铜钱", "[日常助手]领取:阅历", "[日常助手]领取:礼券", "[日常助手]领取:元宝"},
       15},
      {"exactly 10 points pass nothing", "{'award_state':0,'active_num':10}", {}, {}, 0},
      {"all taken", "{'award_state':15,'active_num':100}", {}, {}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    ArmOnly(a, "日常助手", "自动日常奖励");
    SetAwards(a);
    a.Answer("Daily_quest.Info", c.info);
    a.Answer("Daily_quest.Award", "{}");
    RunDailyHelper(a.s);
    EXPECT_EQ(a.Values("Daily_quest.Award", "award_id"), c.claimed);
    EXPECT_EQ(a.Lines({"[日常助手]"}), c.lines);
    // The state after is the answered award_state with every claimed bit ORed in.
    EXPECT_EQ(a.S().run_state.daily_award_state, c.state_after);
  }
}

TEST(RunDailyHelper, APushedPointsChangeNeverClaimsAnAwardTwice) {
  struct Case {
    const char* name;
    const char* pushed_on;  // the request whose wait the push comes in
    std::string info;
  };
  // Each case sends one active-points push of 100 while some request waits, before, between or
  // after the claims; the run and the push handler together must claim awards 2 and 4 once each.
  const Case cases[] = {
      {"during the award query", "Daily_quest.Info", "{'award_state':5,'active_num':100}"},
      {"during the first claim", "Daily_quest.Award", "{'award_state':5,'active_num':100}"},
      {"during the check-in", "Checkin.Get_info", "{'award_state':5,'active_num':100}"},
      {"after an unanswered award query", "Checkin.Get_info", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    ArmOnly(a, "日常助手", "自动日常奖励");
    ArmOnly(a, "每日签到", "自动每日签到");
    SetAwards(a);
    // What the login said: 1 and 3 taken.
    a.S().run_state.daily_award_state = 5;
    // 40 points from the login would pass only award 2; the push to 100 adds award 4.
    a.S().player.active_num = 40;
    // An empty info leaves Daily_quest.Info unanswered, so the run must rely on the login state
    // and the push.
    if (!std::string(c.info).empty()) a.Answer("Daily_quest.Info", c.info);
    a.Answer("Daily_quest.Award", "{}");
    a.Answer("Checkin.Get_info", "{'now_month':0}");
    bool pushed = false;
    // The handler runs on every matching request; pushed keeps it to one push per case.
    a.f.game.On(c.pushed_on, [&pushed](FakeGameServer& g, const ReceivedRequest&) {
      if (pushed) return;
      pushed = true;
      g.Push("Daily_quest.Active_num_change", "{'active_num':100}");
    });
    RunDailyHelper(a.s);
    // Keeps pumping events for 2000 more clock units so that a push handled after RunDailyHelper
    // returns is still counted before the checks.
    platform::WaitPumpingEvents(a.f.clock, 2000);
    ASSERT_TRUE(pushed);
    std::vector<int64_t> claimed = a.Values("Daily_quest.Award", "award_id");
    // Sorted because claims from the run and from the push handler may come in either order.
    std::sort(claimed.begin(), claimed.end());
    // Award 2 once and award 4 once, never a duplicate, and the state then holds all four bits.
    EXPECT_EQ(claimed, (std::vector<int64_t>{2, 4}));
    EXPECT_EQ(a.S().run_state.daily_award_state, 15);
  }
}

TEST(RunDailyHelper, TheCheckInDayIsTheGamesAroundItsMidnightWhateverTheMachinesZone) {
  // A machine far west of the game's UTC+8.
  const char* zone = std::getenv("TZ");
  const std::optional<std::string> kept = zone ? std::optional<std::string>(zone) : std::nullopt;
  // TZ is saved and switched to HST10, ten hours west of UTC, so local midnight falls 18 hours
  // away from the game's; the check-in day must still follow UTC+8.
  setenv("TZ", "HST10", 1);
  tzset();
  struct Case {
    const char* name;
    int32_t server_clock;
    int64_t now_month;
    std::vector<int64_t> month_day;  // empty: no check-in
  };
  // now_month holds one bit per day, bit d-1 for day d: 1 << 15 is day 16 done, 1 << 14 is day 15
  // only, 0x3FFFFFFF is days 1 to 30, and 0xFFFFFFFF adds day 31.
  const Case cases[] = {
      {"ten seconds before the game's midnight", kGameMidnight + 86400 - 10, 0, {11, 15}},
      {"ten seconds after it", kGameMidnight + 86400 + 10, 0, {11, 16}},
      {"the 16th checked in already", kGameMidnight + 86400 + 10, 1 << 15, {}},
      {"only the 15th checked in", kGameMidnight + 86400 + 10, 1 << 14, {11, 16}},
      {"the first of the next month", kGameMidnight + 16 * 86400 + 10, 0, {12, 1}},
      {"the 31st", kGameMidnight + 46 * 86400 + 10, 0x3FFFFFFF, {12, 31}},
      {"the 31st checked in", kGameMidnight + 46 * 86400 + 10, 0xFFFFFFFFu, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    ArmOnly(a, "每日签到", "自动每日签到");
    a.S().timers.server_clock = c.server_clock;
    a.Answer("Checkin.Get_info", "{'now_month':" + std::to_string(c.now_month) + "}");
    a.Answer("Checkin.Checkin", "{}");
    RunDailyHelper(a.s);
    std::vector<int64_t> sent;
    // Keeps the last Checkin's month and day; if no check-in was sent, it stays empty.
    for (const protocol::JsonValue& fields : a.All("Checkin.Checkin")) {
      sent = {protocol::JsonMemberInt64(fields, "month"), protocol::JsonMemberInt64(fields, "day")};
    }
    // At most one check-in per run.
    EXPECT_EQ(a.Count("Checkin.Checkin"), c.month_day.empty() ? 0u : 1u);
    EXPECT_EQ(sent, c.month_day);
  }
  // Puts back the caller's TZ, or removes it if none was set, then reloads the zone with tzset.
  if (kept) {
    setenv("TZ", kept->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(RunDailyHelper, WhoIsWorshipped) {
  struct Case {
    const char* name;
    const char* setting;
    std::string answer;
    std::vector<int64_t> pids;
    std::vector<std::string> lines;
  };
  const std::string three = Player(101, "东方不败", 900) + "," + Player(kFriendId, "风清扬", 1200) +
                            "," + Player(103, "任我行", 1200);
  // Among the three, kFriendId and 103 tie at 1200 and kFriendId comes first, so it counts as the
  // strongest; a duplicate name resolves to its last entry, here 105, despite a lower fight
  // number.
  const Case cases[] = {
      {"the named one, as often as left",
       "东方不败",
       Celebrities(2, three),
       {101, 101},
       {"[名人堂]膜拜:东方不败", "[名人堂]膜拜成功", "[名人堂]膜拜:东方不败", "[名人堂]膜拜成功"}},
      {"a name not among them: the strongest, the first of equals",
       "岳不群",
       Celebrities(1, three),
       {kFriendId},
       {"[名人堂]膜拜:风清扬", "[名人堂]膜拜成功"}},
      {"no name",
       "",
       Celebrities(1, three),
       {kFriendId},
       {"[名人堂]膜拜:风清扬", "[名人堂]膜拜成功"}},
      {"the last of a name wins",
       "任我行",
       Celebrities(1, three + "," + Player(105, "任我行", 10)),
       {105},
       {"[名人堂]膜拜:任我行", "[名人堂]膜拜成功"}},
      {"the named one without a fight number: the strongest",
       "东方不败",
       Celebrities(1, Player(101, "东方不败", 0) + "," + Player(103, "任我行", 5)),
       {103},
       {"[名人堂]膜拜:任我行", "[名人堂]膜拜成功"}},
      {"none left", "东方不败", Celebrities(0, three), {}, {}},
      {"nobody with a fight number", "", Celebrities(1, Player(101, "东方不败", 0)), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    ArmOnly(a, "名人堂", "自动名人膜拜");
    // 膜拜人名 holds the name to look for; an empty or unmatched name falls back to the highest fight
    // number.
    session::SetSettingText(a.S().settings, "膜拜人名", c.setting);
    a.Answer("Worship.Celebritys", c.answer);
    a.Answer("Worship.Worship", "{}");
    RunDailyHelper(a.s);
    // One Worship per remaining count, so left_num 2 sends two and 0 sends none.
    EXPECT_EQ(a.Values("Worship.Worship", "pid"), c.pids);
    EXPECT_EQ(a.Lines({"[名人堂]"}), c.lines);
  }
}

TEST(RunDailyHelper, WhoGetsTheFlower) {
  // Three senders with kOtherFriendId last; a random choice sends the flower back to the last
  // sender.
  const std::string senders =
      "{'flowers':[{'pid':11},{'pid':12},{'pid':" + std::to_string(kOtherFriendId) + "}]}";
  struct Case {
    const char* name;
    const char* setting;
    std::string flowers;  // empty: not asked
    bool answered;
    std::vector<std::string> requests;
    std::vector<int64_t> pids;
    std::vector<std::string> lines;
    int can_send_after;
  };
  // 随机人名 or an empty name asks for flower info first and sends back to the last sender with no
  // announcement line, falling back to the last friend when there are no senders. A named friend
  // skips flower info, an unknown name sends nothing, and an unanswered Send keeps can_send_flower
  // at 1.
  const Case cases[] = {
      {"随机人名: back to the last sender, without a line",
       "随机人名",
       senders,
       true,
       {"Flower.Get_flower_info", "Flower.Send"},
       {kOtherFriendId},
       {"[鲜花]送花成功"},
       0},
      {"no name: the same",
       "",
       senders,
       true,
       {"Flower.Get_flower_info", "Flower.Send"},
       {kOtherFriendId},
       {"[鲜花]送花成功"},
       0},
      {"随机人名 without senders: the last friend",
       "随机人名",
       "{'flowers':[]}",
       true,
       {"Flower.Get_flower_info", "Friend.Get_friend_list", "Flower.Send"},
       {kFriendId},
       {"[鲜花]赠送：随机人名", "[鲜花]送花成功"},
       0},
      {"a friend by name",
       "任盈盈",
       "",
       true,
       {"Friend.Get_friend_list", "Flower.Send"},
       {kOtherFriendId},
       {"[鲜花]赠送：任盈盈", "[鲜花]送花成功"},
       0},
      {"a name not among the friends", "林平之", "", true, {"Friend.Get_friend_list"}, {}, {}, 1},
      {"the flower unanswered",
       "岳灵珊",
       "",
       false,
       {"Friend.Get_friend_list", "Flower.Send"},
       {kFriendId},
       {"[鲜花]赠送：岳灵珊"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    // The flower chore has no feature to unlock.
    ArmOnly(a, "", "自动好友送花");
    a.S().run_state.can_send_flower = 1;
    session::SetSettingText(a.S().settings, "好友送花名单", c.setting);
    // Left unanswered when empty, for cases that never ask for it.
    if (!c.flowers.empty()) a.Answer("Flower.Get_flower_info", c.flowers);
    a.Answer("Friend.Get_friend_list", Friends());
    // When Send goes unanswered, the flag stays at 1 and only the announcement is logged.
    if (c.answered) a.Answer("Flower.Send", "{}");
    RunDailyHelper(a.s);
    EXPECT_EQ(a.Requests(), c.requests);
    EXPECT_EQ(a.Values("Flower.Send", "pid"), c.pids);
    EXPECT_EQ(a.Lines({"[鲜花]"}), c.lines);
    EXPECT_EQ(a.S().run_state.can_send_flower, c.can_send_after);
  }
  // A flower sent today already: nothing asked.
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  ArmOnly(a, "", "自动好友送花");
  // Left as the fixture sets it, can_send_flower does not allow a send, so nothing is asked.
  RunDailyHelper(a.s);
  EXPECT_TRUE(a.Requests().empty());
}

TEST(RunDailyHelper, AnUnansweredFriendListLeavesThePickersAndTheirChoices) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  ArmOnly(a, "", "自动好友送花");
  a.S().run_state.can_send_flower = 1;
  session::SetSettingText(a.S().settings, "好友送花名单", "岳灵珊");
  session::SetSettingInt64(a.S().settings, "斩妖好友ID", kOtherFriendId);
  // The pickers as an earlier, answered list left them.
  a.S().responses.shared_answer = activities::testing::Json(Friends());
  FillFriendCombos(a.S());
  // A copy of every picker, to compare against after the unanswered fetch.
  const auto before = a.f.t.ui.combos;
  ASSERT_EQ(before.at("设置_好友送花列表框").items.size(), 3u);

  RunDailyHelper(a.s);

  // Only the friend list was asked for; with no answer, the flower chore ends before any Send.
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Friend.Get_friend_list"});
  for (const char* picker : {"设置_好友送花列表框", "设置_斩妖好友列表框"}) {
    EXPECT_EQ(a.f.t.ui.combos[picker].items, before.at(picker).items) << picker;
    EXPECT_EQ(a.f.t.ui.combos[picker].select, before.at(picker).select) << picker;
  }
  // Index 2 is kFriendId, the flower setting's name, and index 1 is kOtherFriendId, the 斩妖好友ID
  // setting.
  EXPECT_EQ(a.f.t.ui.combos["设置_好友送花列表框"].select, 2);
  EXPECT_EQ(a.f.t.ui.combos["设置_斩妖好友列表框"].select, 1);
  EXPECT_TRUE(a.Lines({"[鲜花]"}).empty());
}

TEST(RunDailyHelper, TheGuildChores) {
  struct Case {
    const char* name;
    int32_t group_id;
    int32_t incense_setting;
    const char* gods;
    int donated_today;
    int32_t quota;
    int64_t coins;
    std::vector<int64_t> incense;
    std::vector<int64_t> donation;
  };
  // The donation is the lesser of the quota and the warehouse limit of 5000, less what was given
  // today: 1000 less 800 gives 200, 9000 is capped at 5000, and 1000 given leaves nothing. Nothing
  // is donated when coins fall below the amount, while 2^32 coins still count in full. Incense
  // settings 0 and 1 burn type 1 and 2 burns type 2, while a nonzero incense_type from the server
  // skips it. Without a guild neither chore runs.
  const Case cases[] = {
      {"nothing given today", 8, 0, "{'incense_type':0}", 0, 1000, 50000, {1}, {1000}},
      {"800 given", 8, 1, "{'incense_type':0}", 800, 1000, 50000, {1}, {200}},
      {"1000 given", 8, 2, "{'incense_type':0}", 1000, 1000, 50000, {2}, {}},
      {"a quota above the limit", 8, 2, "{'incense_type':1}", 0, 9000, 50000, {}, {5000}},
      {"fewer coins than the amount", 8, 0, "{'incense_type':0}", 0, 1000, 999, {1}, {}},
      {"coins past 32 bits", 8, 0, "{'incense_type':0}", 0, 1000, 4'294'967'296, {1}, {1000}},
      {"no guild", 0, 0, "{'incense_type':0}", 0, 1000, 50000, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    ArmOnly(a, "排行榜", "自动排行奖励");
    ArmOnly(a, "", "自动帮派上香");
    ArmOnly(a, "", "自动帮派捐献");
    a.S().group.group_id = c.group_id;
    a.S().player.coins = c.coins;
    session::SetSettingInt(a.S().settings, "帮派上香类别", c.incense_setting);
    session::SetSettingInt(a.S().settings, "帮派捐献额度", c.quota);
    // Limit 5000 at warehouse level 2, the level the donation list answer reports.
    a.Table("GroupWarehouseLevelList", "{'2':[2,0,0,5000]}");
    for (const char* charts : {"Charts.Fight_num_charts", "Charts.Fame_charts",
                               "Charts.Active_charts", "Charts.Group_charts"}) {
      a.Answer(charts, "{'num':1}");
    }
    a.Answer("Group_agora.Get_gods_info", c.gods);
    a.Answer("Group.Get_donation_list",
             "{'donation_for_day':" + std::to_string(c.donated_today) + ",'warehouse_level':2}");
    a.Answer("Group.Donation", "{'result':1}");
    a.Answer("Charts.Award", "{}");
    a.Answer("Group_agora.Incense", "{}");
    RunDailyHelper(a.s);
    EXPECT_EQ(a.Values("Group_agora.Incense", "incense_type"), c.incense);
    EXPECT_EQ(a.Values("Group.Donation", "coins"), c.donation);
    // The guild's ranking only in a guild.
    EXPECT_EQ(a.Values("Charts.Award", "charts_type"), c.group_id > 0
                                                           ? (std::vector<int64_t>{0, 1, 2, 3})
                                                           : (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(a.Count("Group_agora.Get_gods_info"), c.group_id > 0 ? 1u : 0u);
    // One [帮派] line per donation sent; incense adds none under this tag.
    EXPECT_EQ(a.Lines({"[帮派]"}).size(), c.donation.size());
  }
}

TEST(RunDailyHelper, ALostLinkOrANewSessionEndsItQuietlyWithTheFlagClear) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "a new session" : "the link closed");
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    ArmAll(a);
    // Holds the routine's session so its flag can be read after the current session is replaced.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    // Either way the cut comes while Worship.Worship is handled, before the flower chore.
    a.f.game.On("Worship.Worship", [&](FakeGameServer& g, const ReceivedRequest&) {
      if (replaced) {
        // The copy becomes the current session, so the running routine's session is no longer the
        // current one.
        session::ReplaceCurrentSession(session::CopySession(*routine_session));
      } else {
        g.CloseClients();
      }
    });
    RunDailyHelper(routine_session);
    const std::vector<std::string> requests = a.Requests();
    ASSERT_FALSE(requests.empty());
    // Worship.Worship is answered before the server's script runs, so it is the last.
    EXPECT_EQ(requests.back(), "Worship.Worship");
    // Ending early leaves daily_helper_done at 0.
    EXPECT_EQ(routine_session->run_state.daily_helper_done, 0);
    EXPECT_TRUE(a.Lines({"[鲜花]"}).empty());
  }
}

}  // namespace
}  // namespace chores
