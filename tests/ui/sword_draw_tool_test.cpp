// The 一键铜币拔剑 group: a run of sword draws on copper coins through the real controls.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel_game_fixture.h"
#include "road/current_session.h"
#include "road/relogin.h"
#include "session/settings_access.h"

namespace ui {
namespace {

using handlers::testing::SetTable;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Prices of boxes 0 to 4, indexed by the box field of a draw request. Together they come to 15500.
constexpr int64_t kPrices[] = {500, 1000, 2000, 4000, 8000};

// Builds a Sword_soul.Get_info answer with the given souls and box_state, all other counts zero.
std::string Info(const std::string& souls, int box_state) {
  return "{'kendo_level':0,'box_state':" + std::to_string(box_state) +
         ",'fragment_num':0,'ingot_num':0,'free_num':0,'sword_souls':[" + souls +
         "],'unlock_storage_pos':0}";
}

// Unlocks the sword feature (func_key 50 against the 30 of its FuncList row) and loads a soul
// table whose last column is the quality. Both combo boxes are reset to their first entry.
struct DrawGame : PanelGame {
  DrawGame() {
    session::GameSession& s = Session();
    s.player.func_key = 50;
    SetTable("FuncList", "{'剑心':[1,'剑心',0,30]}");
    // 残剑 has no quality: it is neither counted nor kept.
    SetTable("SwordSoulList",
             "{'100':[100,0,0,'残剑',0,0],'101':[101,0,0,'青锋',0,1],'201':[201,0,0,'紫电',0,2],"
             "'301':[301,0,0,'龙泉',0,3],'401':[401,0,0,'湛卢',0,4]}");
    Find<QComboBox>("拔剑_方式框")->setCurrentIndex(0);
    Find<QComboBox>("拔剑_品质框")->setCurrentIndex(0);
  }
  // Each draw costs its box's price, told by the coins notification before the answer;
  // the answer gives the next soul of `souls` (the last one again once they run out).
  void PlayDraws(int box_state, std::vector<std::string> souls = {"{'id':100,'pos':5}"}) {
    // Held by shared pointer because the handler is stored by copy. The copies then share one
    // position in souls across every draw.
    auto next = std::make_shared<size_t>(0);
    g.server.On("Sword_soul.Draw", [this, box_state, souls, next](FakeGameServer& server,
                                                                  const ReceivedRequest& r) {
      const int box = protocol::JsonMemberInt(r.fields, "box");
      // The fixture's own coin count falls by the price of the requested box, and the notification
      // carrying it is sent before the draw answer.
      coins -= kPrices[box];
      server.SendToClient(r.client,
                          server.Frame("Notify.Coins_change",
                                       "{'coins':" + std::to_string(coins) + ",'operator_id':0}"));
      // Once souls run out, the index is clamped to the last entry, which is given again.
      const std::string& soul = souls[std::min(*next, souls.size() - 1)];
      ++*next;
      const protocol::JsonValue fields = handlers::testing::Answer(soul);
      server.SendToClient(
          r.client,
          server.Frame("Sword_soul.Draw",
                       "{'pos':" + std::to_string(protocol::JsonMemberInt(fields, "pos")) +
                           ",'fragment_num':0,'box_state':" + std::to_string(box_state) +
                           ",'sword_soul_id':" +
                           std::to_string(protocol::JsonMemberInt(fields, "id")) + "}"));
    });
  }
  // Sets the fixture's count and the session's coins to the same start, so that the notices and
  // the client agree. It then fills in the budget and mode and presses start.
  void Start(int64_t start_coins, const char* budget, int mode) {
    coins = start_coins;
    Session().player.coins = start_coins;
    Find<QLineEdit>("拔剑_费用框")->setText(QString::fromUtf8(budget));
    Find<QComboBox>("拔剑_方式框")->setCurrentIndex(mode);
    Click("拔剑_开始按钮");
  }
  std::vector<int64_t> Boxes() const {
    std::vector<int64_t> boxes;
    for (const auto& r : Requests("Sword_soul.Draw")) {
      boxes.push_back(protocol::JsonMemberInt(r.fields, "box"));
    }
    return boxes;
  }
  QString Caption() const { return Find<QPushButton>("拔剑_开始按钮")->text(); }
  QString Log() const { return window.LogBox()->toPlainText(); }
  bool Logged(const char* text) const { return Log().contains(QString::fromUtf8(text)); }

  int64_t coins = 0;
};

TEST(SwordDrawTool, TurnsRunWhileTheCoinsStayAboveTheFloorAnd500) {
  struct Case {
    const char* name;
    int64_t coins;
    const char* budget;
    size_t draws;
    int64_t coins_after;
  };
  // The floor is the coins minus the budget. For 10400 coins and 10000, the floor is 400, reached
  // after 20 draws of 500. For 1400, the floor is 9000: two draws leave 9400, and a third would
  // leave 8900. With 500 coins nothing is drawn. For the 64-bit case, 4294970296 − 1500 is reached
  // after exactly three draws.
  const Case cases[] = {
      {"the floor at 400 stops at 500", 10400, "10000", 20, 400},
      // A third draw would pass the budget, though the coins are still above the floor.
      {"the floor at 9,000", 10400, "1400", 2, 9400},
      {"500 coins", 500, "100", 0, 500},
      {"a budget that is no number", 20000, "abc", 0, 20000},
      // Coins beyond 32 bits.
      {"coins past 2^32", 4294970296, "1500", 3, 4294968796},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawGame t;
    ASSERT_TRUE(t.Ready());
    t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info", Info("", 1));
    t.PlayDraws(1);
    t.Start(c.coins, c.budget, 0);
    // Each run asks for the sword info once before drawing.
    EXPECT_EQ(t.Requests("Sword_soul.Get_info").size(), 1u);
    EXPECT_EQ(t.Requests("Sword_soul.Draw").size(), c.draws);
    EXPECT_EQ(t.Session().player.coins, c.coins_after);
    EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
    EXPECT_TRUE(t.Log().trimmed().endsWith(QStringLiteral("[剑心]拔剑结束")));
    EXPECT_TRUE(t.qt_ui.boxes.empty());
    // Every ending clears the busy flag and restores the start caption, with no prompt box.
    EXPECT_EQ(t.Session().run_state.sword_draw_busy, 0);
  }
}

TEST(SwordDrawTool, ABudgetAboveTheCoinsSendsNothing) {
  struct Case {
    const char* budget;
  };
  // Past 32 bits the text still reads without overflow.
  const Case cases[] = {{"20000"}, {"99999999999999999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    DrawGame t;
    ASSERT_TRUE(t.Ready());
    // With 15000 coins, both budgets exceed the coins, so the press is refused with a prompt and
    // not a single request is sent.
    t.Start(15000, c.budget, 0);
    EXPECT_TRUE(t.g.server.requests().empty());
    EXPECT_EQ(t.qt_ui.boxes, std::vector<std::string>{"提示|铜币不足，重新设置"});
    EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
  }
}

TEST(SwordDrawTool, TheModeChoosesTheBoxes) {
  struct Case {
    const char* name;
    int mode;
    int box_state;
    const char* budget;  // what the turn costs
    std::vector<int64_t> boxes;
    const char* line;
  };
  // Each budget is exactly what its expected draws cost. For example, 16000 is the 15500 of boxes
  // 0 to 4 plus another 500 for box 0.
  const Case cases[] = {
      {"只把铁剑 with 17 lit", 0, 17, "500", {0}, "[剑心]拔【铁剑】"},
      {"拔最高剑 with 3 lit", 1, 3, "1000", {1}, "[剑心]拔【阔剑】"},
      {"拔最高剑 with 7 lit", 1, 7, "500", {0}, "[剑心]拔【铁剑】"},
      {"全亮模式 with all lit: five boxes, then one",
       2,
       31,
       "16000",
       {0, 1, 2, 3, 4, 0},
       "[剑心]拔【神剑】"},
      {"全亮模式 with 19 lit", 2, 19, "1000", {1}, "[剑心]拔【阔剑】"},
      {"全亮模式 with 23 lit", 2, 23, "500", {0}, "[剑心]拔【铁剑】"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawGame t;
    ASSERT_TRUE(t.Ready());
    t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info", Info("", c.box_state));
    t.PlayDraws(c.box_state);
    // One turn: its draws spend the whole budget.
    t.Start(100000, c.budget, c.mode);
    EXPECT_EQ(t.Boxes(), c.boxes);
    EXPECT_TRUE(t.Logged(c.line));
  }
}

TEST(SwordDrawTool, ASilentCoinCountSpendsNoMoreThanTheCoinsOfThePress) {
  DrawGame t;
  ASSERT_TRUE(t.Ready());
  t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info", Info("", 1));
  // The draw answer is canned and sends no coin notice, so the session coins stay at 2000 for the
  // whole run.
  t.g.server.Reply("Sword_soul.Draw", "Sword_soul.Draw",
                   "{'pos':5,'fragment_num':0,'box_state':1,'sword_soul_id':100}");
  t.Start(2000, "2000", 0);
  // Four draws of 500 use up the 2000, and the run stops there.
  EXPECT_EQ(t.Requests("Sword_soul.Draw").size(), 4u);
  EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
  EXPECT_TRUE(t.Log().trimmed().endsWith(QStringLiteral("[剑心]拔剑结束")));
}

TEST(SwordDrawTool, TheAnsweredDrawsNeverCostMoreThanTheBudget) {
  struct Case {
    const char* name;
    bool coin_notices;
    int mode;
    int box_state;
    const char* budget;
    std::vector<int64_t> boxes;
  };
  // Budgets are covered without being passed. For 1400, two box-0 draws make 1000, and a third
  // would make 1500. For 2500, two box-1 draws make 2000. For 3000 in five-box mode, boxes 0 and 1
  // make 1500, and box 2 would bring 3500.
  const Case cases[] = {
      // The coins never change: the run's own reckoning stops it.
      {"a server silent about the coins", false, 0, 1, "1000", {0, 0}},
      {"a budget that no draw fills", false, 0, 1, "1400", {0, 0}},
      {"the coins told, the floor not yet reached", true, 0, 1, "1400", {0, 0}},
      {"a box dearer than what is left", true, 1, 3, "2500", {1, 1}},
      {"five boxes and the single draw", false, 2, 31, "16000", {0, 1, 2, 3, 4, 0}},
      {"five boxes cut short", true, 2, 31, "3000", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawGame t;
    ASSERT_TRUE(t.Ready());
    t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info", Info("", c.box_state));
    if (c.coin_notices) {
      t.PlayDraws(c.box_state);
    } else {
      t.g.server.Reply("Sword_soul.Draw", "Sword_soul.Draw",
                       "{'pos':5,'fragment_num':0,'box_state':" + std::to_string(c.box_state) +
                           ",'sword_soul_id':100}");
    }
    t.Start(100000, c.budget, c.mode);
    EXPECT_EQ(t.Boxes(), c.boxes);
    int64_t spent = 0;
    // Sums the prices of the sent boxes and compares them with the budget read as a number.
    for (int64_t box : t.Boxes()) spent += kPrices[box];
    EXPECT_LE(spent, std::stoll(c.budget));
    EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
    EXPECT_TRUE(t.Log().trimmed().endsWith(QStringLiteral("[剑心]拔剑结束")));
    EXPECT_TRUE(t.qt_ui.boxes.empty());
  }
}

TEST(SwordDrawTool, AGoldSoulIsKeptOutOfTheTarget) {
  DrawGame t;
  ASSERT_TRUE(t.Ready());
  // A quality-4 soul sits at pos 0 and a quality-2 one at pos 1.
  t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info",
                   Info("{'level':3,'pos':0,'sword_soul_id':401,'exp':0},"
                        "{'level':3,'pos':1,'sword_soul_id':201,'exp':0}",
                        1));
  t.g.server.Reply("Sword_soul.Move", "Sword_soul.Move",
                   "{'level':4,'exp':0,'pos':1,'sword_soul_id':201}");
  t.PlayDraws(1, {"{'id':101,'pos':5}"});
  // With 不升金色 ticked and the quality-1 filter, the drawn quality-1 青锋 is moved into pos 1 and not
  // into the quality-4 soul at pos 0.
  t.Find<QCheckBox>("拔剑_不升金色框")->setChecked(true);
  t.Find<QComboBox>("拔剑_品质框")->setCurrentIndex(1);
  t.Start(100000, "500", 0);
  ASSERT_EQ(t.Requests("Sword_soul.Move").size(), 1u);
  EXPECT_EQ(protocol::JsonMemberInt(t.Requests("Sword_soul.Move")[0].fields, "to"), 1);
  EXPECT_TRUE(t.Logged("[剑心]不符合品质,被紫电吞噬"));
}

TEST(SwordDrawTool, APressWhileADrawWaitsEndsTheRunAfterThatTurn) {
  DrawGame t;
  ASSERT_TRUE(t.Ready());
  t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info", Info("", 1));
  bool running_caption = false;
  // The first draw's answer comes late; meanwhile the user presses twice: the first press
  // stops the run, the second starts nothing.
  t.g.server.On(
      "Sword_soul.Draw", [&t, &running_caption](FakeGameServer& server, const ReceivedRequest& r) {
        // Each draw takes 500 from the fixture's count, though no coin notice is sent.
        t.coins -= 500;
        const std::vector<uint8_t> answer = server.Frame(
            "Sword_soul.Draw", "{'pos':5,'fragment_num':0,'box_state':1,'sword_soul_id':100}");
        // Any later draw is answered at once. Only the first one is delayed.
        if (t.Requests("Sword_soul.Draw").size() > 1) {
          server.SendToClient(r.client, answer);
          return;
        }
        // Runs while the first answer is held back: it records whether the caption shows the
        // running state, then presses the button twice.
        QTimer::singleShot(0, &t.window, [&t, &running_caption] {
          running_caption = t.Caption() == QStringLiteral("停止拔剑");
          t.Click("拔剑_开始按钮");
          t.Click("拔剑_开始按钮");
        });
        // The answer arrives 300 ms later, after both presses.
        server.SendLater(300, answer);
      });
  t.Start(100000, "50000", 0);
  EXPECT_TRUE(running_caption);
  // Only the one draw goes out, and the run ends with the usual closing line.
  EXPECT_EQ(t.Requests("Sword_soul.Draw").size(), 1u);
  EXPECT_EQ(t.Requests("Sword_soul.Get_info").size(), 1u);
  EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
  EXPECT_TRUE(t.Log().trimmed().endsWith(QStringLiteral("[剑心]拔剑结束")));
}

TEST(SwordDrawTool, ATargetFilledByASingleDrawEndsTheRun) {
  DrawGame t;
  ASSERT_TRUE(t.Ready());
  t.Session().state = 3;
  t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info",
                   Info("{'level':9,'pos':0,'sword_soul_id':301,'exp':0}", 1));
  t.g.server.Reply("Sword_soul.Move", "Sword_soul.Move",
                   "{'level':10,'exp':0,'pos':0,'sword_soul_id':301}");
  t.PlayDraws(1, {"{'id':101,'pos':5}"});
  t.Find<QComboBox>("拔剑_品质框")->setCurrentIndex(2);
  t.Start(100000, "50000", 0);
  // A single draw fills the target, so the run ends with the full-level message and not with the
  // usual closing line.
  EXPECT_EQ(t.Requests("Sword_soul.Draw").size(), 1u);
  EXPECT_TRUE(t.Logged("[剑心]龙泉剑心满10级了，请重新开始拔剑"));
  EXPECT_FALSE(t.Logged("拔剑结束"));
  EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
  EXPECT_EQ(t.Session().run_state.sword_draw_busy, 0);
}

// What the program does when a link closes, as its start-up installs it.
struct LinkedDrawGame : DrawGame {
  // Installs the program's handling of closed links for the fixture's lifetime.
  session::ScopedConnectionHandling handling;
};

TEST(SwordDrawTool, ASessionLostDuringAFiveBoxDevourEndsTheRunQuietly) {
  struct Ending {
    const char* name;
    std::function<void(LinkedDrawGame&, FakeGameServer&, const ReceivedRequest&)> end;
  };
  const Ending endings[] = {
      {"the server closes the link", [](LinkedDrawGame&, FakeGameServer& server,
                                        const ReceivedRequest&) { server.CloseClients(); }},
      // The move is still answered on the old link.
      {"a new login",
       [](LinkedDrawGame& t, FakeGameServer& server, const ReceivedRequest& r) {
         // Installs a copy of the session as the current one before the move is answered.
         session::ReplaceCurrentSession(session::CopySession(t.Session()));
         server.SendToClient(
             r.client,
             server.Frame("Sword_soul.Move", "{'level':3,'exp':0,'pos':0,'sword_soul_id':301}"));
       }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    LinkedDrawGame t;
    ASSERT_TRUE(t.Ready());
    t.Session().state = 3;
    // 龙泉 (quality 3) is the target; the drawn 青锋 (quality 1) is fed to it.
    t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info",
                     Info("{'level':2,'pos':0,'sword_soul_id':301,'exp':0}", 31));
    t.PlayDraws(31, {"{'id':101,'pos':5}"});
    t.g.server.On("Sword_soul.Move", [&t, &e](FakeGameServer& server, const ReceivedRequest& r) {
      e.end(t, server, r);
    });
    t.Find<QComboBox>("拔剑_品质框")->setCurrentIndex(2);
    t.Start(100000, "50000", 2);
    // Only box 0 is drawn and one move is sent before the session is lost. The last 剑心 line is
    // that move's devour message, without the closing line, and the session state ends at 4.
    EXPECT_EQ(t.Boxes(), std::vector<int64_t>{0});
    EXPECT_EQ(t.Requests("Sword_soul.Move").size(), 1u);
    QStringList soul_lines;
    for (const QString& line : t.Log().split(QLatin1Char('\n'))) {
      if (line.contains(QStringLiteral("[剑心]"))) soul_lines.push_back(line);
    }
    ASSERT_FALSE(soul_lines.empty());
    EXPECT_TRUE(soul_lines.back().endsWith(QStringLiteral("[剑心]不符合品质,被龙泉吞噬")))
        << t.Log().toStdString();
    EXPECT_FALSE(t.Logged("拔剑结束"));
    EXPECT_TRUE(t.qt_ui.boxes.empty());
    EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
    EXPECT_EQ(t.Session().run_state.sword_draw_busy, 0);
    EXPECT_EQ(t.Session().state, 4);
  }
}

TEST(SwordDrawTool, NoRunStartsInsideAPass) {
  DrawGame t;
  ASSERT_TRUE(t.Ready());
  t.Session().state = 3;
  // A pass in progress refuses the start: no request is sent and the refusal is logged.
  t.Session().run_state.pass_busy = 1;
  t.Start(100000, "50000", 0);
  EXPECT_TRUE(t.g.server.requests().empty());
  EXPECT_EQ(t.Caption(), QStringLiteral("开始拔剑"));
  EXPECT_TRUE(t.Logged("[剑心]挂机中，请在本轮挂机结束后再拔剑"));
}

TEST(SwordDrawTool, TheRunMarksTheSessionWhileItGoesOn) {
  DrawGame t;
  ASSERT_TRUE(t.Ready());
  t.Session().state = 3;
  t.g.server.Reply("Sword_soul.Get_info", "Sword_soul.Get_info", Info("", 1));
  int32_t busy_during = 0;
  t.g.server.On("Sword_soul.Draw", [&t, &busy_during](FakeGameServer&, const ReceivedRequest&) {
    // Reads the session's busy flag while a draw request is being handled. It must be 1 then and 0
    // after the run.
    busy_during = t.Session().run_state.sword_draw_busy;
  });
  t.PlayDraws(1);
  t.Start(100000, "500", 0);
  EXPECT_EQ(busy_during, 1);
  EXPECT_EQ(t.Session().run_state.sword_draw_busy, 0);
}

TEST(SwordDrawTool, TheTestButtonRunsTheDivination) {
  DrawGame t;
  ASSERT_TRUE(t.Ready());
  session::SetSettingBool(t.Session().settings, "自动剑卜", true);
  // With 自动剑卜 on, the test button asks for the divination info and divines once, and the counter
  // of 2 ends at 0.
  t.Session().counters.divinations = 2;
  t.g.server.Reply("Sword_divination.Info", "Sword_divination.Info", "{'times':1,'index':10}");
  t.g.server.Reply("Sword_divination.Divination", "Sword_divination.Divination", "{'num':5}");
  t.Click("测试按钮");
  EXPECT_EQ(t.Requests("Sword_divination.Info").size(), 1u);
  EXPECT_EQ(t.Requests("Sword_divination.Divination").size(), 1u);
  EXPECT_EQ(t.Session().counters.divinations, 0);
}

}  // namespace
}  // namespace ui
