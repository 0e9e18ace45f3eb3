// What the user sees of the daily chores in the real main window, offscreen: the friend
// pickers after a login, and the log box after 开始挂机 ran a pass. With PV_PANEL_SHOTS
// set to a folder, the window after the pass is saved there as a picture.
#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/chores_road.h"

namespace {

using pass_road::ChoresRoad;

constexpr int64_t kFriendId = 9007199254740997;  // above 2^53
constexpr int64_t kOtherFriendId = 9007199254740999;

std::string Friends() {
  return "{'friends':[{'pid':" + std::to_string(kOtherFriendId) +
         ",'nickname':'任盈盈','role_id':2,'level':50,'is_online':1},{'pid':" +
         std::to_string(kFriendId) + ",'nickname':'岳灵珊','role_id':2,'level':40,'is_online':0}]}";
}

// The items of a combo box, in order.
std::vector<std::string> Texts(const ChoresRoad& r, const char* combo) {
  std::vector<std::string> texts;
  auto* box = r.Find<QComboBox>(combo);
  for (int i = 0; box && i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
  return texts;
}

TEST(DailyChoresRoad, AfterALoginBothFriendPickersListTheFriendsWithTheSavedChoices) {
  ChoresRoad r({}, Friends());
  ASSERT_TRUE(r.f.loaded);
  r.Save("好友送花名单", "岳灵珊");
  r.Save("斩妖好友ID", std::to_string(kOtherFriendId));
  ASSERT_TRUE(r.Enter());

  const std::vector<std::string> listed = {"随机人名", "任盈盈", "岳灵珊"};
  EXPECT_EQ(Texts(r, "设置_好友送花列表框"), listed);
  EXPECT_EQ(Texts(r, "设置_斩妖好友列表框"), listed);
  auto* flower = r.Find<QComboBox>("设置_好友送花列表框");
  auto* goblin = r.Find<QComboBox>("设置_斩妖好友列表框");
  ASSERT_TRUE(flower && goblin);
  EXPECT_EQ(flower->currentText().toStdString(), "岳灵珊");
  EXPECT_EQ(goblin->currentText().toStdString(), "任盈盈");
  // Each friend's whole id is its item value.
  EXPECT_EQ(flower->itemData(2).toLongLong(), kFriendId);
  EXPECT_EQ(goblin->currentData().toLongLong(), kOtherFriendId);
}

TEST(DailyChoresRoad, AFriendListUnansweredAt刷新信息Keeps保存设置sChoices) {
  struct Case {
    const char* name;
    bool silent;  // the whole refresh unanswered, not the friend list alone
  };
  const Case cases[] = {
      {"the friend list alone unanswered", false},
      // Then the slot still holds what was kept before: another routine's list of the
      // friends online, 任盈盈 alone.
      {"the server silent through the refresh", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The login's list is answered, the refresh's is not.
    ChoresRoad r({"Friend.Get_friend_list"});
    ASSERT_TRUE(r.f.loaded);
    auto lists = std::make_shared<int>(0);
    r.f.game.On("Friend.Get_friend_list", [lists](testing_support::FakeGameServer& g,
                                                  const testing_support::ReceivedRequest& q) {
      if ((*lists)++ == 0) g.SendToClient(q.client, g.Frame("Friend.Get_friend_list", Friends()));
    });
    r.Save("好友送花名单", "岳灵珊");
    r.Save("斩妖好友ID", std::to_string(kOtherFriendId));
    ASSERT_TRUE(r.Enter());
    ASSERT_EQ(Texts(r, "设置_好友送花列表框").size(), 3u);

    protocol::JsonParse(r.S().responses.shared_answer,
                        "{\"friends\":[{\"pid\":" + std::to_string(kOtherFriendId) +
                            ",\"nickname\":\"任盈盈\",\"online\":1}]}");
    r.f.game.SetSilent(c.silent);
    QAction* refresh = ui::TopToolbarItem(r.window, 7);
    QAction* save = ui::TopToolbarItem(r.window, 9);
    ASSERT_TRUE(refresh && save);
    ASSERT_EQ(refresh->text().toStdString(), "刷新信息");
    refresh->trigger();
    ASSERT_EQ(r.All("Friend.Get_friend_list").size(), 2u);
    save->trigger();

    const std::vector<std::string> listed = {"随机人名", "任盈盈", "岳灵珊"};
    EXPECT_EQ(Texts(r, "设置_好友送花列表框"), listed);
    EXPECT_EQ(Texts(r, "设置_斩妖好友列表框"), listed);
    const std::filesystem::path file = r.f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
    EXPECT_EQ(platform::IniRead(file, "基本设置", "好友送花名单", ""), "岳灵珊");
    EXPECT_EQ(platform::IniRead(file, "基本设置", "斩妖好友ID", ""),
              std::to_string(kOtherFriendId));
    EXPECT_EQ(r.window_ui.boxes.back(), "提示|保存脚本设置完成！");
  }
}

TEST(DailyChoresRoad, After开始挂机TheLogBoxShowsTheChoresOfThePass) {
  ChoresRoad r({}, Friends());
  ASSERT_TRUE(r.f.loaded);
  r.On({"自动开元通宝", "自动日常奖励", "自动名人膜拜", "自动好友送花", "自动帮派捐献",
        "自动支线任务", "自动杂货商礼券购买", "自动武学升级", "杂货商礼券商品_4", "武学升级_2"});
  for (const char* key : {"自动每日签到", "自动排行奖励", "自动帮派上香"}) r.Save(key, "假");
  for (int n = 1; n <= 10; ++n) {
    if (n != 2) r.Save(("武学升级_" + std::to_string(n)).c_str(), "假");
  }
  r.Save("好友送花名单", "岳灵珊");
  r.Save("帮派捐献额度", "1000");
  ASSERT_TRUE(r.Enter());
  session::GameSession& s = r.S();
  s.run_state.can_send_flower = 1;
  s.player.coins = 50000;

  for (const char* feature : {"招财神符", "日常助手", "名人堂", "礼券商人"}) r.Feature(feature);
  r.Table("DailyQuestAwardList", "{'1':[1,'铜钱',1,0,10],'2':[2,'阅历',2,0,30]}");
  r.Table("ItemList", "{'625':[625,3,0,0,'铜钱袋']}");
  r.Table("GroupWarehouseLevelList", "{'1':[1,0,0,5000]}");
  r.Table("GroupLearnLevelList", "{'7':[7,600]}");
  // The character's town key (0) is that of 洛阳, where the quest is given.
  r.Table("TownList", "{'3':[3,0,'洛阳']}");
  r.Table("SideQuestList",
          "{'101':" + session::Row(18, {{0, "101"}, {1, "3"}, {2, "'寻找令狐冲'"}}) + "}");

  const auto answer = [&r](const std::string& key, const std::string& fields) {
    r.Answer(key, fields);
  };
  answer("Player.Get_rune_info", "{'ingot':0,'coins':5000}");
  answer("Player.Ingot_to_coins", "{'player_ingot':0,'coins':5000}");
  answer("Daily_quest.Info", "{'award_state':1,'active_num':60}");
  answer("Daily_quest.Award", "{}");
  answer("Item.Get_voucher_record", "{'voucher_num':100,'record':[]}");
  answer("Item.Buy_by_voucher", "{'out_of_date':0}");
  answer("Worship.Celebritys", "{'left_num':1,'players':[{'pid':" + std::to_string(kFriendId) +
                                   ",'nick':'风清扬','fight_num':1200}]}");
  answer("Worship.Worship", "{}");
  answer("Flower.Send", "{}");
  answer("Group.Get_donation_list", "{'donation_for_day':0,'warehouse_level':1}");
  answer("Group.Donation", "{'result':1}");
  answer("Group.Get_study_info",
         "{'bookhouse_level':9,'contribution':800,'learn_hth':0,'learn_atk':7,'learn_def':0,"
         "'learn_spe':0,'learn_cul':0,'learn_hit':0,'learn_crh':0,'learn_blk':0,'learn_tnc':0,"
         "'learn_dst':0}");
  answer("Group.Learn", "{}");
  answer("Side_quest.Get_no_award_side_quest_list", "{'side_quests':[]}");
  answer("Side_quest.Get_all_awarded_side_quest_list", "{'side_quests':[]}");
  answer("Side_quest.Receive_side_quest", "{}");
  r.PlayTownAndBattles();

  ASSERT_TRUE(r.StartPass());

  EXPECT_EQ(r.MissingInOrder({"[帐号]开始挂机", "[开元通宝]获得铜钱+5000", "[日常助手]领取:阅历",
                              "[杂货商]购买:铜钱袋", "[名人堂]膜拜:风清扬", "[鲜花]赠送：岳灵珊",
                              "[帮派]捐献成功", "[帮派]【攻击】武学升级->Lv.8",
                              "[支线任务]接收任务：寻找令狐冲"}),
            "")
      << r.Log();
  EXPECT_EQ(s.run_state.daily_helper_done, 1);
  EXPECT_EQ(s.run_state.pass_busy, 0);
  // With PV_PANEL_SHOTS set to a folder, the window after the pass is saved there.
  r.Shoot("daily-chores-pass.png");
}

}  // namespace
