// The end of a pass in the real main window after 开始挂机: mail attachments, the bag
// kept in order, practice, then the two cross-server events, the contest's duels and
// gold panning on the island; and the copper training command pressed on the partner
// tab while auto-play waits for it. What the user reads is the log box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "main/chores_road.h"

namespace pass_road {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int32_t kHome = 3;
constexpr int kContestServer = 91;
// Mail ids above 2^53 that a double would merge.
constexpr int64_t kMailId = 9007199254740997;
constexpr int64_t kOtherMailId = 9007199254740999;

std::string Items(const std::string& items) {
  return "{'items':[" + items + "],'unlock_bag_pos':60,'unlock_storage_pos':88}";
}
std::string Item(int id, int pos, int num) {
  return "{'item_id':" + std::to_string(id) + ",'pos':" + std::to_string(pos) +
         ",'num':" + std::to_string(num) + ",'strengthen_level':0,'is_private':0}";
}

// The server's bag: two 大宝箱 at 8, 气血 at 30 and 铁矿 at 20 until the 气血 goes to the
// warehouse; by then the mail's 铁矿 has joined the stack.
struct Bag {
  std::shared_ptr<std::string> answer = std::make_shared<std::string>(
      Items(Item(60, 8, 2) + "," + Item(51, 30, 2) + "," + Item(50, 20, 12)));

  void Play(FakeGameServer& g) const {
    g.On("Item.Get_all_items", [answer = answer](FakeGameServer& s, const ReceivedRequest& r) {
      s.SendToClient(r.client, s.Frame("Item.Get_all_items", *answer));
    });
    g.On("Item.Move_item", [answer = answer](FakeGameServer& s, const ReceivedRequest& r) {
      *answer = Items(Item(50, 20, 15) + "," + Item(51, 62, 2));
      s.SendToClient(r.client, s.Frame("Item.Move_item", "{}"));
    });
  }
};

std::string Mail(int64_t id, int kind, int item_id, int num) {
  std::string text =
      "{'id':" + std::to_string(id) + ",'mail_id':" + std::to_string(kind) + ",'state':0";
  for (int k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k);
    text += ",'item_type" + n + "':0,'item_id" + n + "':" + std::to_string(k == 1 ? item_id : 0) +
            ",'item_num" + n + "':" + std::to_string(k == 1 ? num : 0);
  }
  return text + ",'send_time':0,'parameters':''}";
}

void Tables(ChoresRoad& r) {
  const auto item = [](int id, int type, const std::string& name, int value) {
    return "'" + std::to_string(id) + "':" +
           session::Row(22, {{0, std::to_string(id)},
                             {1, std::to_string(type)},
                             {4, "'" + name + "'"},
                             {17, std::to_string(value)}});
  };
  r.Table("ItemList", "{" + item(60, 20, "大宝箱", 0) + "," + item(50, 3, "铁矿", 10) + "," +
                          item(51, 3, "气血", 5) + "," + item(77, 3, "金砂", 0) + "}");
  r.Table("ItemTypeList", "{'3':[3,'材料',20],'20':[20,'宝箱',99]}");
  r.Table("MailList", "{'301':[301,0,0,'系统补偿'],'302':[302,0,0,'竞技奖励']}");
}

// The cross-server login of both events.
void PlayCrossLogin(FakeGameServer& g) {
  g.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
          "{'activities':[{'sid':" + std::to_string(kContestServer) +
              ",'index':17},{'sid':93,'index':18}]}");
  g.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
          "{'info':'票据','time':'1700000200','hash':'h'}");
  g.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
}

// Two duels with 独孤求败; for the third no opponent comes before the event ends.
void PlayContest(ChoresRoad& r, size_t game) {
  FakeGameServer& g = r.f.game;
  for (const char* key : {"Cross_contest.Open", "Cross_contest.Start_match"})
    g.Reply(key, key, "{}");
  auto matches = std::make_shared<int>(0);
  g.On("Cross_contest.Start_match", [matches, game](FakeGameServer& s, const ReceivedRequest& q) {
    if (++*matches <= 2) {
      s.SendToClient(q.client, s.Frame("Cross_contest.Match_info",
                                       "{'nick':'独孤求败','level':88,'fight_num':54321}"));
      return;
    }
    s.SendToClientLater(3000, game,
                        s.Frame("Notify.Activity_end", "{'activity_type':17,'camp_win_side':0}"));
  });
  g.On("Cross_contest.Start_battle", [](FakeGameServer& s, const ReceivedRequest& q) {
    s.SendToClient(q.client, s.Frame("Battle.Start_battle", PassRoad::StartBattle()));
  });
  g.On("Cross_contest.Close", [matches](FakeGameServer& s, const ReceivedRequest& q) {
    s.SendToClient(q.client, s.Frame("Cross_contest.Close", "{}"));
    if (*matches <= 2) {
      s.SendToClient(q.client, s.Frame("Cross_contest.Notify_battle_res", "{'points_change':12}"));
    }
  });
}

// Mining finds 金砂 at once; the event ends 20 s later.
void PlayPanning(ChoresRoad& r, size_t game) {
  FakeGameServer& g = r.f.game;
  g.Reply("Panning.Info", "Panning.Info", "{'wear':3,'items':[]}");
  g.Reply("Panning.Stop_mining", "Panning.Stop_mining", "{}");
  auto mined = std::make_shared<int>(0);
  g.On("Panning.Mining", [mined, game](FakeGameServer& s, const ReceivedRequest& q) {
    s.SendToClient(q.client, s.Frame("Panning.Mining", "{}"));
    if (++*mined < 2) return;
    s.SendToClient(game, s.Frame("Panning.Notify_mining", "{'item_id':77,'item_num':5,'wear':2}"));
    s.SendToClientLater(20000, game,
                        s.Frame("Notify.Activity_end", "{'activity_type':18,'camp_win_side':0}"));
  });
}

std::vector<std::string> Column(QTreeWidget* list, int column) {
  std::vector<std::string> texts;
  for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
    texts.push_back(list->topLevelItem(i)->text(column).toStdString());
  }
  return texts;
}

TEST(DailyChoresCrossMailBagRoad, After开始挂机TheLogBoxShowsMailBagPracticeContestAndPanning) {
  ChoresRoad r({"Item.Get_all_items"});
  ASSERT_TRUE(r.f.loaded);
  r.OnlyThese({"自动处理邮件", "自动开启宝箱", "自动入库", "自动出售物品", "自动打坐练功",
               "自动天下无双", "自动采金热"});
  r.Save("宝箱清单", "小宝箱,大宝箱");
  r.Save("入库清单", "气血");
  r.Save("出售清单", "铁矿,破布");
  const Bag bag;
  bag.Play(r.f.game);
  ASSERT_TRUE(r.Enter());
  session::GameSession& s = r.f.Session();
  const size_t game = r.GameClient();

  Tables(r);
  for (const char* feature : {"练功", "采金热"}) r.Feature(feature);
  r.AddTown(kHome, 0, "洛阳", 1000, 800);
  s.player.town_id = kHome;
  // Both events open from 11:00 for two hours; the server's clock reads noon.
  r.OpenWindows({17, 18}, 11);
  r.PlayTowns();
  r.PlayFights();
  FakeGameServer& g = r.f.game;
  g.Reply("Mail.Get_list", "Mail.Get_list",
          "{'mails':[" + Mail(kMailId, 301, -1, 500) + "," + Mail(kOtherMailId, 302, 50, 3) + "]}");
  for (const char* key : {"Mail.Take_attachment", "Mail.Read", "Item.Sell_item",
                          "Practice.Start_practice", "Practice.End_practice"}) {
    g.Reply(key, key, "{}");
  }
  g.Reply("Prop.Open_box", "Prop.Open_box", "{'awards':[]}");
  PlayCrossLogin(g);
  PlayContest(r, game);
  PlayPanning(r, game);
  // Only the server's unread list tells how many mails there are.
  g.Push("Mail.Get_unread_list", "{'unread_num':2,'total':2}");
  // The server's reminder that both events began at 11:00.
  const std::string began = std::to_string(kNoon - 3600);
  g.Push("Notify.Activity_remind", "{'reminds':[{'activity_type':17,'time':" + began +
                                       "},{'activity_type':18,'time':" + began +
                                       "}],'camp_side':0}");
  platform::WaitPumpingUntil(r.f.clock, 2000, [&s] {
    return s.counters.mail_total == 2 && s.events.cross_contest.window == 0 &&
           s.events.panning.window == 0;
  });
  ASSERT_EQ(s.events.cross_contest.window, 0);

  ASSERT_TRUE(r.StartPass());

  const std::string log = r.Log();
  EXPECT_EQ(r.MissingInOrder({"[帐号]开始挂机",
                              "[邮件]领取<系统补偿>附件奖励",
                              "[邮件]领取<竞技奖励>附件:铁矿",
                              "[物品]开启宝箱：大宝箱",
                              "[物品]开启宝箱：大宝箱",
                              "[物品]移动：气血",
                              "[物品]出售：铁矿x15",
                              "[练功]开始",
                              "[跨服]登录成功",
                              "[天下无双]打开",
                              "[天下无双]开始匹配",
                              "[天下无双]匹配到：独孤求败,Lv.88,战力：54321",
                              "[天下无双]积分+12,总分：12",
                              "[天下无双]开始匹配",
                              "[天下无双]积分+12,总分：24",
                              "[天下无双]开始匹配",
                              "[天下无双]关闭",
                              "[练功]结束",
                              "[采金热]进入侠客岛",
                              "[采金热]获得:金砂x5;锄头=2",
                              "[采金热]退出"}),
            "")
      << log;
  EXPECT_EQ(CountOf(log, "[物品]开启宝箱："), 2u);
  EXPECT_EQ(CountOf(log, "[天下无双]开始匹配"), 3u);

  // Mail: whole ids, each mail read once its attachment was taken.
  EXPECT_EQ(r.Values("Mail.Take_attachment", "id"), (std::vector<int64_t>{kMailId, kOtherMailId}));
  EXPECT_EQ(r.Values("Mail.Read", "id"), (std::vector<int64_t>{kMailId, kOtherMailId}));
  // The bag: one box a request, the move, the sale; the tab's lists as the bag is now.
  EXPECT_EQ(r.Values("Prop.Open_box", "num"), (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(r.Values("Item.Move_item", "dest_pos"), std::vector<int64_t>{62});
  EXPECT_EQ(r.Values("Item.Sell_item", "pos"), std::vector<int64_t>{20});
  EXPECT_EQ(Column(r.Find<QTreeWidget>("背包_列表框"), 1), std::vector<std::string>{});
  EXPECT_EQ(Column(r.Find<QTreeWidget>("仓库_列表框"), 1), std::vector<std::string>{"气血"});

  // The contest on the cross link; the island entered there, home on the game link.
  EXPECT_EQ(r.All("Cross_contest.Open").size(), 3u);
  EXPECT_EQ(r.All("Cross_contest.Close").size(), 3u);
  for (const char* key : {"Cross_contest.Open", "Cross_contest.Start_battle", "Cross_contest.Close",
                          "Battle.Start_ready", "Battle.Next_round"}) {
    for (const ReceivedRequest& q : r.All(key)) {
      EXPECT_EQ(g.OpeningId(q.client), kContestServer) << key;
    }
  }
  const std::vector<ReceivedRequest> enters = r.All("Town.Enter");
  ASSERT_GE(enters.size(), 2u);
  EXPECT_EQ(protocol::JsonMemberInt(enters[enters.size() - 2].fields, "town_id"), -6);
  EXPECT_NE(enters[enters.size() - 2].client, game);
  EXPECT_EQ(protocol::JsonMemberInt(enters.back().fields, "town_id"), kHome);
  EXPECT_EQ(enters.back().client, game);
  EXPECT_EQ(r.Values("Panning.Mining", "category"), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(s.player.town_id, kHome);
  EXPECT_EQ(s.events.cross_contest.window, -1);
  EXPECT_EQ(s.events.panning.wear, 0);

  // The pass ended: the next one in two minutes.
  EXPECT_EQ(s.run_state.pass_busy, 0);
  EXPECT_EQ(r.Label("挂机时间"), "00:02:00");
  r.Shoot("daily-chores-cross-mail-bag-pass.png");
}

// The user presses 开始挂机 while the copper training's first round waits: the pass
// that falls due then waits for the training's end and runs after it.
TEST(DailyChoresCrossMailBagRoad, A开始挂机DuringTheCopperTrainingRunsThePassAfterIt) {
  ChoresRoad r;
  ASSERT_TRUE(r.f.loaded);
  r.OnlyThese({"自动处理邮件"});
  ASSERT_TRUE(r.Enter());
  session::GameSession& s = r.f.Session();
  Tables(r);
  r.Feature("根骨");
  r.Table("RoleList", "{'1':[1,'令狐冲'],'2':[2,'岳灵珊']}");
  s.player.coins = 5000;
  platform::Ui().RefreshPanel(platform::Panel::PartnerLists);
  auto* partners = r.Find<QComboBox>("培养_伙伴框");
  ASSERT_NE(partners, nullptr);
  ASSERT_GE(partners->findData(2), 0);
  partners->setCurrentIndex(partners->findData(2));
  r.Find<QLineEdit>("培养_费用框")->setText(QStringLiteral("3000"));
  auto* button = r.Find<QPushButton>("培养_开始按钮");
  ASSERT_NE(button, nullptr);

  FakeGameServer& g = r.f.game;
  g.Reply("Mail.Get_list", "Mail.Get_list", "{'mails':[" + Mail(kMailId, 301, -1, 500) + "]}");
  for (const char* key : {"Mail.Take_attachment", "Mail.Read", "Role.Save_skeleton"}) {
    g.Reply(key, key, "{}");
  }
  g.Reply("Role.Get_skeleton", "Role.Get_skeleton",
          "{'role_id':2,'blood':50,'skeleton':50,'meridians':50,'blood_temp':0,"
          "'skeleton_temp':0,'meridians_temp':0,'training':0}");
  // Each round answers after 4 s, longer than the loop timer's 3 s.
  int rounds = 0;
  std::vector<std::string> captions;
  size_t mail_lists_during = 0;
  g.On("Role.Train_skeleton", [&](FakeGameServer& server, const ReceivedRequest& q) {
    ++rounds;
    captions.push_back(button->text().toStdString());
    mail_lists_during += r.All("Mail.Get_list").size();
    if (rounds == 1) r.StartStop()->trigger();
    const std::string v = std::to_string(50 + rounds);
    server.SendToClientLater(
        4000, q.client,
        server.Frame("Role.Train_skeleton", "{'blood_temp':" + v + ",'skeleton_temp':" + v +
                                                ",'meridians_temp':" + v + "}"));
  });
  g.Push("Mail.Get_unread_list", "{'unread_num':1,'total':1}");
  platform::WaitPumpingUntil(r.f.clock, 2000, [&s] { return s.counters.mail_total == 1; });
  InstallLoopHooks(r.window);

  button->click();

  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(captions, (std::vector<std::string>{"停止培养", "停止培养", "停止培养"}));
  EXPECT_EQ(button->text().toStdString(), "开始培养");
  EXPECT_EQ(r.StartStop()->text().toStdString(), "停止挂机");
  EXPECT_EQ(mail_lists_during, 0u);
  EXPECT_TRUE(r.All("Mail.Get_list").empty());

  // The loop's timer brings the pass that waited.
  platform::WaitPumpingUntil(r.f.clock, 10000, [&s] { return s.run_state.mail_done == 1; });
  const std::string log = r.Log();
  EXPECT_EQ(
      r.MissingInOrder({"[根骨培养]铜钱培养", "[帐号]开始挂机", "[根骨培养]气血+1,骨络+1,经脉+1",
                        "[根骨培养]保存", "[根骨培养]气血+1,骨络+1,经脉+1", "[根骨培养]保存",
                        "[根骨培养]气血+1,骨络+1,经脉+1", "[根骨培养]保存", "[根骨培养]培养结束",
                        "[邮件]领取<系统补偿>附件奖励"}),
      "")
      << log;
  EXPECT_EQ(r.Values("Mail.Take_attachment", "id"), std::vector<int64_t>{kMailId});
  EXPECT_EQ(s.run_state.pass_busy, 0);
  EXPECT_EQ(r.Label("挂机时间"), "00:02:00");
}

}  // namespace
}  // namespace pass_road
