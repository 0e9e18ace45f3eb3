/*
 * Tests RunBlackMarket. It covers the gates that keep it from sending anything, which offers it
 * buys by name list, currency switch and funds, how it books the price, how a refused or
 * unanswered buy ends, and the fetch after the market refreshes. Arm opens the feature and turns
 * both currencies on. It also loads ample coins and ingots, a 600-second refresh countdown, four
 * BlackMarketList rows and a successful buy answer. Offers sets the Black_market.Info answer. The
 * tests check the bought positions, the [黑市] lines, coins and the black_market_done mark.
 */
#include "activities/chores/run_black_market.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// BlackMarketList: award id, quantity, currency (0 copper), price, award kind.
std::string Row(int id, int award, int quantity, int currency, int64_t price, int kind) {
  // Column 1 is the award, 2 the quantity, 6 the currency, 7 the price and 9 the kind; the zeros
  // fill the other columns.
  return "'" + std::to_string(id) + "':[" + std::to_string(id) + "," + std::to_string(award) + "," +
         std::to_string(quantity) + ",0,0,0," + std::to_string(currency) + "," +
         std::to_string(price) + ",0," + std::to_string(kind) + "]";
}

// One market slot: its position, whether it is sold, and the BlackMarketList row it offers.
std::string Offer(int pos, int id, int sold) {
  return "{'pos':" + std::to_string(pos) + ",'sold':" + std::to_string(sold) +
         ",'black_market_id':" + std::to_string(id) + "}";
}

// 声望 (copper 1000), 阅历值 (ingots 20), 还魂丹 (an item, copper 500), 大还丹 (copper 300).
void Arm(ChoresFixture& a) {
  a.SetFeature("黑市", 30);
  a.Setting("自动黑市铜钱购买", true);
  a.Setting("自动黑市元宝购买", true);
  session::SetSettingText(a.S().settings, "黑市物品清单", "阅历值,声望,友情点");
  a.S().player.coins = 5'000'000'000;
  a.S().player.ingot = 100;
  // A running countdown keeps the market "not yet refreshed" in the gate cases; the refresh test
  // sets it to 0.
  a.S().timers.black_market_countdown = 600;
  a.Table("ItemList", "{'501':[501,0,0,0,'还魂丹'],'502':[502,0,0,0,'大还丹']}");
  a.Table("BlackMarketList", "{" + Row(1, -8, 50, 0, 1000, 0) + "," + Row(2, -10, 80, 1, 20, 0) +
                                 "," + Row(3, 501, 1, 0, 500, 0) + "," + Row(4, 502, 2, 0, 300, 0) +
                                 "}");
  a.Answer("Black_market.Buy", "{'succ':1}");
}

void Offers(ChoresFixture& a, const std::string& items) {
  a.Answer("Black_market.Info", "{'next_refresh_seconds':600,'items':[" + items + "]}");
}

// Each case closes one gate after everything is armed, and not even Black_market.Info goes out.
TEST(RunBlackMarket, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }},
      {"feature locked", [](ChoresFixture& a) { a.SetFeature("黑市", 51); }},
      {"a timed event due",
       [](ChoresFixture& a) {
         a.SetFeature("剑气之争", 30);
         a.Setting("自动剑气之争", true);
         a.S().events.camp.window = 0;
       }},
      {"done, the market not yet refreshed",
       [](ChoresFixture& a) { a.S().run_state.black_market_done = 1; }},
      {"both settings off, the market not yet refreshed",
       [](ChoresFixture& a) {
         a.Setting("自动黑市铜钱购买", false);
         a.Setting("自动黑市元宝购买", false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Offers(a, Offer(0, 1, 0));
    c.close(a);
    RunBlackMarket(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunBlackMarket, BuysTheWantedUnsoldOffersItCanAfford) {
  struct Case {
    const char* name;
    std::string list;
    std::function<void(ChoresFixture&)> change;
    std::vector<int64_t> bought;  // positions
    std::vector<std::string> lines;
  };
  // Offers 0 to 3 are 声望, 阅历值, 还魂丹 and 大还丹. '*丹' takes both names ending in 丹, while '还*' takes
  // only 还魂丹, since 大还丹 does not start with 还; 友情点 has no offer. With exactly 1000 coins the
  // 1000-copper 声望 is still bought, while 19 ingots fall short of 阅历值's 20. Each line shows the
  // row's quantity, 50 or 80.
  const Case cases[] = {
      {"the default list",
       "阅历值,声望,友情点",
       nullptr,
       {0, 1},
       {"[黑市]铜币购买：声望x50", "[黑市]元宝购买：阅历值x80"}},
      {"a suffix pattern",
       "声望,*丹",
       nullptr,
       {0, 2, 3},
       {"[黑市]铜币购买：声望x50", "[黑市]铜币购买：还魂丹x1", "[黑市]铜币购买：大还丹x2"}},
      {"a prefix pattern", "还*", nullptr, {2}, {"[黑市]铜币购买：还魂丹x1"}},
      {"a star alone",
       "*",
       nullptr,
       {0, 1, 2, 3},
       {"[黑市]铜币购买：声望x50", "[黑市]元宝购买：阅历值x80", "[黑市]铜币购买：还魂丹x1",
        "[黑市]铜币购买：大还丹x2"}},
      {"copper not allowed",
       "阅历值,声望",
       [](ChoresFixture& a) { a.Setting("自动黑市铜钱购买", false); },
       {1},
       {"[黑市]元宝购买：阅历值x80"}},
      {"ingots not allowed",
       "阅历值,声望",
       [](ChoresFixture& a) { a.Setting("自动黑市元宝购买", false); },
       {0},
       {"[黑市]铜币购买：声望x50"}},
      {"coins just enough, ingots short",
       "阅历值,声望",
       [](ChoresFixture& a) {
         a.S().player.coins = 1000;
         a.S().player.ingot = 19;
       },
       {0},
       {"[黑市]铜币购买：声望x50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    session::SetSettingText(a.S().settings, "黑市物品清单", c.list);
    if (c.change) c.change(a);
    // Position 4 is sold already, whatever it offers.
    Offers(a, Offer(0, 1, 0) + "," + Offer(1, 2, 0) + "," + Offer(2, 3, 0) + "," + Offer(3, 4, 0) +
                  "," + Offer(4, 1, 1));
    RunBlackMarket(a.s);
    EXPECT_EQ(a.Values("Black_market.Buy", "pos"), c.bought);
    EXPECT_EQ(a.Lines({"[黑市]"}), c.lines);
    // The pass is marked done whatever was bought.
    EXPECT_EQ(a.S().run_state.black_market_done, 1);
  }
}

TEST(RunBlackMarket, ThePriceIsTakenOffOnceUnlessTheServerToldTheNewAmount) {
  struct Case {
    const char* name;
    bool notified;
    int64_t coins_after;
  };
  // Without a notice, 1000 comes off 5,000,000,000 once, leaving 4,999,999,000. When the server
  // sets 4,999,990,000 during the wait, that amount stands and 1000 is not taken off it again.
  const Case cases[] = {
      {"no notification", false, 4'999'999'000},
      {"the new amount came during the wait", true, 4'999'990'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    if (c.notified) {
      a.f.game.On("Black_market.Buy", [&a](FakeGameServer&, const ReceivedRequest&) {
        a.S().player.coins = 4'999'990'000;
      });
    }
    Offers(a, Offer(0, 1, 0));
    RunBlackMarket(a.s);
    EXPECT_EQ(a.S().player.coins, c.coins_after);
  }
}

TEST(RunBlackMarket, ARefusedBuyGoesOnAndAnUnansweredOneEndsWithoutTheMark) {
  {
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    a.SetFeature("黑市", 30);
    a.Setting("自动黑市铜钱购买", true);
    session::SetSettingText(a.S().settings, "黑市物品清单", "声望");
    a.S().player.coins = 5000;
    a.Table("BlackMarketList", "{" + Row(1, -8, 50, 0, 1000, 0) + "}");
    // succ 0 refuses both buys: coins stay at 5000, the next slot is still tried, and the pass is
    // marked done.
    a.Answer("Black_market.Buy", "{'succ':0}");
    Offers(a, Offer(0, 1, 0) + "," + Offer(1, 1, 0));
    RunBlackMarket(a.s);
    EXPECT_EQ(a.Values("Black_market.Buy", "pos"), (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(a.S().player.coins, 5000);
    EXPECT_EQ(a.S().run_state.black_market_done, 1);
  }
  {
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    a.SetFeature("黑市", 30);
    a.Setting("自动黑市铜钱购买", true);
    session::SetSettingText(a.S().settings, "黑市物品清单", "声望");
    a.S().player.coins = 5000;
    a.Table("BlackMarketList", "{" + Row(1, -8, 50, 0, 1000, 0) + "}");
    // No Buy answer is given. The run stops after slot 0 and leaves done at 0, which the gate
    // cases show is needed for a later pass to buy again before a refresh.
    Offers(a, Offer(0, 1, 0) + "," + Offer(1, 1, 0));
    RunBlackMarket(a.s);
    EXPECT_EQ(a.Values("Black_market.Buy", "pos"), std::vector<int64_t>{0});
    EXPECT_EQ(a.S().run_state.black_market_done, 0);
  }
}

TEST(RunBlackMarket, ARefreshedMarketIsFetchedWithNothingToBuy) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  a.Setting("自动黑市铜钱购买", false);
  a.Setting("自动黑市元宝购买", false);
  // Done, but with the countdown at 0. The refreshed market is fetched although both currencies
  // are off, nothing is bought, and done stays 1.
  a.S().run_state.black_market_done = 1;
  a.S().timers.black_market_countdown = 0;
  Offers(a, Offer(0, 1, 0));
  RunBlackMarket(a.s);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Black_market.Info"});
  EXPECT_EQ(a.S().run_state.black_market_done, 1);
}

}  // namespace
}  // namespace chores
