/*
 * Tests the holy-land response handler. The fixture seeds a level-to-enemy table and an enemy role
 * table, and starts the block's enemy_level at -1. Each test feeds an action name and a JSON
 * answer through HandleHolyLandResponse, then checks the session's holy_land block and the logged
 * lines. Log() reads the UI runs and then clears them, so each check sees only the lines written
 * since the previous call. The cases cover entering, enemy action notices, other notices and list
 * changes, the clear-CD delay setting, the clock resync after a battle, start-battle results and
 * enemy names by index.
 */
#include "handlers/holy_land_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "session/settings_access.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::LogLines;
using testing::SetTable;
using testing::Text;

using Lines = std::vector<std::string>;

struct HolyLand : ::testing::Test {
  HolyLand() {
    // The loader adds the level table to the downloaded ones.
    SetTable("HolyLandEnemy", "{'40':886,'45':887,'50':888}");
    // Roles 887 and 888 carry a fifth element that Enter reads as the boss health; level 40 maps
    // to 886, which has no role entry here.
    SetTable("EnemyRoleList", "{'887':[887,'a','b','c',2500000],'888':[888,'a','b','c',50000000]}");
    session::GameSession& s = h.Session();
    // Starting from -1 means no level in the table is current before a test's first Enter.
    s.events.holy_land.enemy_level = -1;
  }
  session::GameSession& S() { return h.Session(); }
  session::HolyLandBlock& B() { return h.Session().events.holy_land; }
  // Clearing after reading keeps lines from one step out of the next step's expectation.
  Lines Log() {
    Lines lines = LogLines(h.program.ui);
    h.program.ui.runs.clear();
    return lines;
  }
  void Handle(const char* action, const char* answer) {
    HandleHolyLandResponse(S(), action, Answer(answer));
  }
  HandlerProgram h;
};

TEST_F(HolyLand, EnterReadsTheBossHealthOfItsLevel) {
  struct Case {
    int level;
    int64_t health;
    int units;
  };
  // Level 45 maps to enemy 887, health 2500000 and 25 units; level 50 maps to 888, health 50000000
  // and 100 units; level 35 is absent from HolyLandEnemy, so health and units both come out 0
  // while the entry is still logged as a success.
  for (const Case& c : {Case{45, 2500000, 25}, Case{50, 50000000, 100}, Case{35, 0, 0}}) {
    SCOPED_TRACE(c.level);
    Handle("Enter", ("{'enemy_level':" + std::to_string(c.level) + "}").c_str());
    EXPECT_EQ(B().enemy_level, c.level);
    EXPECT_EQ(B().boss_health, c.health);
    EXPECT_EQ(B().boss_health_units, c.units);
    EXPECT_EQ(Log(), Lines{"[守护圣地]进入圣地成功"});
  }
}

TEST_F(HolyLand, EnterFillsTheBlockAndFindsActiveEnemies) {
  // Preset to 1 so that this Enter, whose enemies all have action 0, has to clear it rather than
  // leave it untouched.
  B().enemies_active = 1;
  Handle("Enter",
         "{'enemy_level':45,'revival_cd':7,'total_hurt':900,'attack_pri_light_end_time':1000,"
         "'pri_light_remain_seconds':60,'enemies':[{'index':1,'action':0},{'index':2,'action':0}],"
         "'rank':[{'pid':5,'nick':'x','total_hurt':1}],'lights':[{'on':1}]}");
  EXPECT_EQ(B().enemies_active, 0);
  EXPECT_EQ(B().revival_cd, 7);
  EXPECT_EQ(B().total_hurt, 900);
  EXPECT_EQ(B().attack_pri_light_end_time, 1000);
  EXPECT_EQ(B().pri_light_remain_seconds, 60);
  EXPECT_EQ(protocol::JsonArrayLength(B().enemies), 2);
  EXPECT_EQ(protocol::JsonArrayLength(B().rank), 1);
  EXPECT_EQ(protocol::JsonArrayLength(B().lights), 1);
  // An Enter carrying only enemies still recomputes the flag; one entry with action 2 is enough to
  // make the fight active.
  Handle("Enter", "{'enemies':[{'index':1,'action':0},{'index':2,'action':2}]}");
  EXPECT_EQ(B().enemies_active, 1);
}

TEST_F(HolyLand, EnemyActionOpensTheFightOnceAndUpdatesItsEntry) {
  Handle("Enter", "{'enemies':[{'index':1,'action':0,'end_time':0},{'index':2,'action':0}]}");
  Log();
  // A notice with action 0 for index 2 changes only the end_time of the second entry, writes no
  // log and leaves the fight inactive.
  Handle("Notify_enemy_action", "{'index':2,'action':0,'end_time':50}");
  EXPECT_EQ(Log(), Lines{});
  EXPECT_EQ(B().enemies_active, 0);
  EXPECT_EQ(protocol::JsonMemberInt(protocol::JsonArrayElement(B().enemies, 1), "end_time"), 50);

  // The index arrives as 1.0 and still matches entry 1; action 1 opens the fight, logs once and
  // sets revival_cd to 3.
  Handle("Notify_enemy_action", "{'index':1.0,'action':1,'end_time':70}");
  EXPECT_EQ(Log(), Lines{"[守护圣地]可以挑战了"});
  EXPECT_EQ(B().enemies_active, 1);
  EXPECT_EQ(B().revival_cd, 3);
  const protocol::JsonValue first = protocol::JsonArrayElement(B().enemies, 0);
  EXPECT_EQ(protocol::JsonMemberInt(first, "action"), 1);
  EXPECT_EQ(protocol::JsonMemberInt(first, "end_time"), 70);

  // revival_cd is zeroed first so the next step can show that an unknown index (9) neither sets it
  // nor alters any entry.
  B().revival_cd = 0;
  Handle("Notify_enemy_action", "{'index':9,'action':3,'end_time':80}");
  EXPECT_EQ(Log(), Lines{});
  EXPECT_EQ(B().revival_cd, 0);
  EXPECT_EQ(Text(B().enemies), R"([{"index":1,"action":1,"end_time":70},{"index":2,"action":0,)"
                               R"("end_time":50}])");
}

TEST_F(HolyLand, NotificationsLogAndChangeTheLists) {
  // The delay setting later becomes revival_cd, both after Clear_cd and at the end of the steps.
  session::SetSettingInt(S().settings, "守护圣地延时", 3);
  // Index 3 is listed twice so the death notice can show that only one of the duplicates is
  // removed.
  Handle("Enter", "{'enemies':[{'index':3},{'index':4},{'index':3}]}");
  Log();
  struct Step {
    const char* action;
    const char* answer;
    Lines log;
  };
  // Crazy-enemy names are joined with ';' before the suffix, and an empty list logs only the
  // suffix; an unknown dead index uses the bare name; the battle log shows CD 0 despite revival_cd
  // 30; the lower-case notify_result matches no action and logs nothing.
  const Step steps[] = {
      {"Notify_crazy_enemy",
       "{'enemies':[{'index':1},{'index':4}]}",
       {"[守护圣地]魔影-恐惧;魔影-绝望;狂暴了!"}},
      {"Notify_crazy_enemy", "{'enemies':[]}", {"[守护圣地]狂暴了!"}},
      {"Notify_enemy_death", "{'index':3}", {"[守护圣地]BOSS【魔影-贪婪】已死"}},
      {"Notify_enemy_death", "{'index':9}", {"[守护圣地]BOSS【魔影】已死"}},
      {"Notify_battle_result",
       "{'hurt':5000,'revival_cd':30}",
       {"[守护圣地]挑战伤害-5000;复活CD:0"}},
      {"Clear_cd", "{}", {"[守护圣地]秒CD成功"}},
      {"Notify_revival_cd_end", "{}", {"[守护圣地]复活成功"}},
      {"Leave", "{}", {"[守护圣地]成功离开了圣地"}},
      {"Notify_pri_light", "{}", {}},
      {"notify_result", "{'enemy_win':1}", {}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.action);
    Handle(st.action, st.answer);
    EXPECT_EQ(Log(), st.log);
  }
  EXPECT_EQ(B().enemies_active, 1);
  EXPECT_EQ(B().revival_cd, 3);  // from the setting; the battle result left it
  // Only the first entry of index 3 went.
  EXPECT_EQ(Text(B().enemies), R"([{"index":4},{"index":3}])");

  // Notify_change_regular replaces the enemy and rank lists wholesale instead of merging them.
  Handle("Notify_change_regular", "{'enemies':[{'index':2,'health':5}],'rank':[]}");
  EXPECT_EQ(Text(B().enemies), R"([{"index":2,"health":5}])");
  EXPECT_EQ(Text(B().rank), "[]");

  // enemy_win 1 logs a failed defence and empties the enemy list, while 0 logs a successful one.
  Handle("Notify_result", "{'enemy_win':1}");
  EXPECT_EQ(Log(), Lines{"[守护圣地]守护失败"});
  EXPECT_EQ(Text(B().enemies), "[]");
  Handle("Notify_result", "{'enemy_win':0}");
  EXPECT_EQ(Log(), Lines{"[守护圣地]守护成功"});
}

// A hand-edited delay beyond the combo's "不延时" … "延时10秒" is read as the combo shows it.
TEST_F(HolyLand, TheClearedCountdownIsADelayTheComboOffers) {
  // Each pair is a stored setting and the resulting revival_cd: values from 0 to 10 pass through,
  // 99999 is clamped to 10 and -5 is raised to 0.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {7, 7}, {10, 10}, {99999, 10}, {-5, 0}};
  for (const auto& [stored, cd] : cases) {
    SCOPED_TRACE(stored);
    session::SetSettingInt(S().settings, "守护圣地延时", stored);
    Handle("Clear_cd", "{}");
    EXPECT_EQ(B().revival_cd, cd);
  }
}

// The battle's end sets the server clock again from the local clock and the offset.
TEST_F(HolyLand, BattleResultResyncsTheServerClock) {
  struct Case {
    int64_t local_ms;
    int32_t offset;
    int32_t server_clock;
  };
  // The expected clock is local seconds plus the offset, with the millisecond part dropped:
  // 1'700'000'000'000 ms gives 1'700'000'000 + 25 = 1'700'000'025, and 1'800'000'000'900 ms gives
  // 1'800'000'000 - 3600 = 1'799'996'400.
  const Case cases[] = {{1'700'000'000'000, 25, 1'700'000'025},
                        {1'800'000'000'900, -3600, 1'799'996'400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    h.program.clock.SetUnixMilliseconds(c.local_ms);
    S().timers.clock_offset = c.offset;
    // The stale value 7 must be overwritten, while the offset itself is left as it was.
    S().timers.server_clock = 7;
    Handle("Notify_battle_result", "{'hurt':10,'revival_cd':0}");
    EXPECT_EQ(S().timers.server_clock, c.server_clock);
    EXPECT_EQ(S().timers.clock_offset, c.offset);
  }
}

TEST_F(HolyLand, StartBattleTellsWhetherTheFightBegan) {
  // State 0 yields result 1, and states 2 and 1 yield 0; answered is set in every case, and
  // presetting result to 7 exposes a case that never writes it.
  for (const auto& [state, result] : {std::pair{0, 1}, std::pair{2, 0}, std::pair{1, 0}}) {
    SCOPED_TRACE(state);
    S().responses.answered = 0;
    S().responses.result = 7;
    Handle("Start_battle", ("{'state':" + std::to_string(state) + "}").c_str());
    EXPECT_EQ(S().responses.answered, 1);
    EXPECT_EQ(S().responses.result, result);
  }
  EXPECT_EQ(Log(), Lines{});
}

TEST(HolyLandEnemyNames, ByIndex) {
  // Indices 1 to 4 have their own names, and 0, -1 and 5 all fall back to the bare name.
  const std::pair<int, const char*> cases[] = {{1, "魔影-恐惧"}, {2, "魔影-痛苦"}, {3, "魔影-贪婪"},
                                               {4, "魔影-绝望"}, {0, "魔影"},      {-1, "魔影"},
                                               {5, "魔影"}};
  for (const auto& [index, name] : cases) EXPECT_EQ(HolyLandEnemyName(index), name) << index;
}

}  // namespace
}  // namespace handlers
