// What the user sees of the daily chores in the real main window, offscreen: the friend
// pickers after a login, and the log box after 开始挂机 ran a pass. With PV_PANEL_SHOTS
// set to a folder, the window after the pass is saved there as a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTextEdit>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "main/program_start.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"
#include "ui/window_fixture.h"

namespace {

constexpr int64_t kFriendId = 9007199254740997;  // above 2^53
constexpr int64_t kOtherFriendId = 9007199254740999;

std::string Friends() {
  return "{'friends':[{'pid':" + std::to_string(kOtherFriendId) +
         ",'nickname':'任盈盈','role_id':2,'level':50,'is_online':1},{'pid':" +
         std::to_string(kFriendId) + ",'nickname':'岳灵珊','role_id':2,'level':40,'is_online':0}]}";
}

void SetTable(const char* name, const std::string& text) {
  std::string json = text;
  std::replace(json.begin(), json.end(), '\'', '"');
  protocol::JsonValue table;
  protocol::JsonParse(table, json);
  protocol::JsonSetMember(app::Program().data_tables.tables, name, table);
}

// A stored login into the real main window, the account's settings saved in its file.
struct ChoresRoad {
  ChoresRoad() {
    window_ui.SetMainWindow(&window);
    session::Character character;
    character.friend_list = Friends();
    session::PlayCharacter(f.game, character);
  }
  ~ChoresRoad() { RemoveLoopHooks(); }

  void Save(const char* key, const std::string& value) {
    platform::IniWrite(f.t.RunDir() / "Setting" / "JB_S12_10086.ini", "基本设置", key, value);
  }
  template <class T>
  T* Find(const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
  }
  std::vector<std::string> Texts(const char* combo) {
    std::vector<std::string> texts;
    auto* box = Find<QComboBox>(combo);
    for (int i = 0; box && i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
  }

  session::RoadFixture f;
  ui::WindowUi window_ui;
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  ui::MainWindow window;
};

TEST(DailyChoresRoad, AfterALoginBothFriendPickersListTheFriendsWithTheSavedChoices) {
  ChoresRoad r;
  ASSERT_TRUE(r.f.loaded);
  r.Save("好友送花名单", "岳灵珊");
  r.Save("斩妖好友ID", std::to_string(kOtherFriendId));
  ASSERT_TRUE(session::EnterWithStoredLogin(r.f));

  const std::vector<std::string> listed = {"随机人名", "任盈盈", "岳灵珊"};
  EXPECT_EQ(r.Texts("设置_好友送花列表框"), listed);
  EXPECT_EQ(r.Texts("设置_斩妖好友列表框"), listed);
  auto* flower = r.Find<QComboBox>("设置_好友送花列表框");
  auto* goblin = r.Find<QComboBox>("设置_斩妖好友列表框");
  ASSERT_TRUE(flower && goblin);
  EXPECT_EQ(flower->currentText().toStdString(), "岳灵珊");
  EXPECT_EQ(goblin->currentText().toStdString(), "任盈盈");
  // Each friend's whole id is its item value.
  EXPECT_EQ(flower->itemData(2).toLongLong(), kFriendId);
  EXPECT_EQ(goblin->currentData().toLongLong(), kOtherFriendId);
}

TEST(DailyChoresRoad, After开始挂机TheLogBoxShowsTheChoresOfThePass) {
  ChoresRoad r;
  ASSERT_TRUE(r.f.loaded);
  for (const char* key :
       {"自动开元通宝", "自动日常奖励", "自动名人膜拜", "自动好友送花", "自动帮派捐献",
        "自动支线任务", "自动杂货商礼券购买", "自动武学升级", "杂货商礼券商品_4", "武学升级_2"}) {
    r.Save(key, "真");
  }
  for (const char* key : {"自动每日签到", "自动排行奖励", "自动帮派上香"}) r.Save(key, "假");
  for (int n = 1; n <= 10; ++n) {
    if (n != 2) r.Save(("武学升级_" + std::to_string(n)).c_str(), "假");
  }
  r.Save("好友送花名单", "岳灵珊");
  r.Save("帮派捐献额度", "1000");
  ASSERT_TRUE(session::EnterWithStoredLogin(r.f));
  session::GameSession& s = r.f.Session();
  s.run_state.can_send_flower = 1;
  s.player.coins = 50000;

  protocol::JsonValue funcs =
      protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
  for (const char* feature : {"招财神符", "日常助手", "名人堂", "礼券商人"}) {
    protocol::JsonValue row;
    protocol::JsonParse(row, "[0,0,0,30]");
    protocol::JsonSetMember(funcs, feature, row);
  }
  SetTable("DailyQuestAwardList", "{'1':[1,'铜钱',1,0,10],'2':[2,'阅历',2,0,30]}");
  SetTable("ItemList", "{'625':[625,3,0,0,'铜钱袋']}");
  SetTable("GroupWarehouseLevelList", "{'1':[1,0,0,5000]}");
  SetTable("GroupLearnLevelList", "{'7':[7,600]}");
  // The character's town key (0) is that of 洛阳, where the quest is given.
  SetTable("TownList", "{'3':[3,0,'洛阳']}");
  SetTable("SideQuestList",
           "{'101':" + session::Row(18, {{0, "101"}, {1, "3"}, {2, "'寻找令狐冲'"}}) + "}");

  testing_support::FakeGameServer& g = r.f.game;
  const auto answer = [&g](const std::string& key, const std::string& fields) {
    g.Reply(key, key, fields);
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
  g.Reply("Town.Enter", "Town.Enter",
          "{'player_id':9007199254740993,'at_y':0,'pet_id':0,'at_x':0,'nickname':'英雄',"
          "'role_id':1,'level':45,'fashion_id':0,'weapon_id':0,'group_name':'青龙帮'}");

  InstallLoopHooks(r.window);
  const QString shots = qEnvironmentVariable("PV_PANEL_SHOTS");
  if (!shots.isEmpty()) r.window.show();
  QAction* start = ui::TopToolbarItem(r.window, ui::kStartStopItem);
  ASSERT_NE(start, nullptr);
  start->trigger();  // the first pass runs inside the click

  const std::string log = r.window.LogBox()->toPlainText().toStdString();
  size_t at = 0;
  for (const char* line :
       {"[帐号]开始挂机", "[开元通宝]获得铜钱+5000", "[日常助手]领取:阅历", "[杂货商]购买:铜钱袋",
        "[名人堂]膜拜:风清扬", "[鲜花]赠送：岳灵珊", "[帮派]捐献成功",
        "[帮派]【攻击】武学升级->Lv.8", "[支线任务]接收任务：寻找令狐冲"}) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << log;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(s.run_state.daily_helper_done, 1);
  EXPECT_EQ(s.run_state.pass_busy, 0);
  // With PV_PANEL_SHOTS set to a folder, the window after the pass is saved there.
  if (!shots.isEmpty()) r.window.grab().save(shots + "/daily-chores-pass.png");
}

}  // namespace
