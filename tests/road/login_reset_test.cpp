/*
 * Checks ResetSessionForLogin. It refills named combo boxes in the fixture UI from the data
 * tables, falls back to the fixed items when the tables are empty, and sets session fields back to
 * their login values. Some fields are deliberately left untouched, and only a relogin keeps the
 * user's setting lists.
 */
#include "road/login_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "road/road_fixture.h"
#include "session/settings_access.h"

namespace session {
namespace {

using platform::ComboItem;

TEST(LoginReset, CombosAreRefilledFromTheGameData) {
  struct Case {
    const char* box;
    std::vector<ComboItem> items;
    // The box's selection after the refill, as the UI records it.
    int select;
  };
  const Case cases[] = {
      {"设置_多人关卡列表框", {{"随机副本", -1}, {"最高副本", 0}, {"山洞-Lv.30", 7}}, -1},
      {"设置_绝望之地关卡框", {{"最高副本", 0}, {"荒原-Lv.50", 2}}, -1},
      {"设置_绝望之地关卡框2", {{"最高副本", 0}, {"荒原-Lv.50", 2}}, -1},
      // Towns 4 to 100 only, and none whose column 1 reaches 990000.
      {"设置_影界城市框", {{"最高影界", 0}, {"四", 4}, {"百", 100}}, 0},
      {"设置_试练副本框", {{"最高副本", 0}, {"试一", 1}}, 0},
      // Only missions whose column 10 is 1.
      {"设置_城市副本列表框", {{"最高副本", 0}, {"城一", 11}}, 0},
      // No fixed item: the table's first row comes first.
      {"设置_英雄开始副本列表框", {{"英五", 5}}, 0},
      // Each stage's id is its item's value: the choice reaches the treasure realm.
      {"设置_宝藏密境列表框", {{"最高副本", 0}, {"土豪兔-Lv.50", 5}, {"富有东瀛天皇-Lv.52", 6}}, 0},
  };
  RoadFixture f;
  ResetSessionForLogin(f.Session(), false);
  for (const Case& c : cases) {
    // Checks that the box exists before indexing, so a box that was never filled fails here rather
    // than being compared as an empty entry.
    ASSERT_EQ(f.t.ui.combos.count(c.box), 1u) << c.box;
    EXPECT_EQ(f.t.ui.combos[c.box].items, c.items) << c.box;
    EXPECT_EQ(f.t.ui.combos[c.box].select, c.select) << c.box;
  }
}

TEST(LoginReset, MissingTablesLeaveTheFixedItems) {
  RoadFixture f;
  // An empty object replaces every table, leaving the refill only its fixed items.
  protocol::JsonParse(f.t.context().data_tables.tables, "{}");
  ResetSessionForLogin(f.Session(), false);
  EXPECT_EQ(f.t.ui.combos["设置_多人关卡列表框"].items,
            (std::vector<ComboItem>{{"随机副本", -1}, {"最高副本", 0}}));
  // This box has no fixed item, so it ends up empty.
  EXPECT_TRUE(f.t.ui.combos["设置_英雄开始副本列表框"].items.empty());
  EXPECT_EQ(f.t.ui.combos["设置_宝藏密境列表框"].items, (std::vector<ComboItem>{{"最高副本", 0}}));
}

TEST(LoginReset, SessionStartsAsAtAFreshLogin) {
  for (const bool relogin : {false, true}) {
    RoadFixture f;
    GameSession& s = f.Session();
    // Every field below starts away from its reset value, so each check shows whether the reset
    // wrote it.
    SetSettingIntList(s.settings, "强化装备列表", {3, 17});
    SetSettingIntList(s.settings, "训练伙伴列表", {2});
    s.counters.arena_times = 0;
    s.counters.despair_power = 5;
    s.counters.kendo_fights = 4;
    s.player.bag_size = 60;
    s.events.twin_dragons.window = 30;
    s.events.guild_school.window = 0;
    s.events.cross_login.sid = 77;
    s.events.sword_tournament.remain_times = 0;
    protocol::JsonParse(s.responses.fighter_nums, "[1]");
    protocol::JsonParse(s.responses.shared_answer, "[1]");
    s.timers.pass_countdown = 99;

    ResetSessionForLogin(s, relogin);

    EXPECT_TRUE(s.roles.empty() && s.items.empty() && s.defeats.empty() && s.rob_defeats.empty() &&
                s.schedule.empty())
        << relogin;
    EXPECT_TRUE(s.events.twin_dragons.blacklist.empty() && s.events.multi_mission.texts.empty())
        << relogin;
    // A relogin keeps the user's lists.
    EXPECT_EQ(SettingIntList(s.settings, "强化装备列表").size(), relogin ? 2u : 0u);
    EXPECT_EQ(SettingIntList(s.settings, "训练伙伴列表").size(), relogin ? 1u : 0u);
    // Each counter gets its fixed value whatever it held before, e.g. arena_times goes from 0 to
    // 10.
    EXPECT_EQ(s.counters.arena_times, 10) << relogin;
    EXPECT_EQ(s.counters.despair_power, 120) << relogin;
    EXPECT_EQ(s.counters.kendo_fights, 0) << relogin;
    EXPECT_EQ(s.player.bag_size, -1) << relogin;
    EXPECT_EQ(s.events.twin_dragons.window, -1) << relogin;
    EXPECT_EQ(s.events.guild_school.window, -1) << relogin;
    EXPECT_EQ(s.events.sword_tournament.remain_times, 1) << relogin;
    EXPECT_EQ(s.events.panning.wear, 1) << relogin;
    // The parsed "[1]" becomes an empty object.
    EXPECT_EQ(protocol::JsonToText(s.responses.fighter_nums), "{}") << relogin;
    // Not touched: the cross-server ticket, the shared answers, the timers.
    EXPECT_EQ(s.events.cross_login.sid, 77) << relogin;
    EXPECT_EQ(protocol::JsonArrayLength(s.responses.shared_answer), 1) << relogin;
    EXPECT_EQ(s.timers.pass_countdown, 99) << relogin;
  }
}

}  // namespace
}  // namespace session
