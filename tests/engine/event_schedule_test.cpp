/*
 * Tests the activity schedule, the window time text, TextBetween and IsTimedEventDue. The schedule
 * tests install small ConfigActivity and ActivityDescList tables and set the server clock relative
 * to kMonday. They rebuild the schedule, then check FindEventWindow and each entry's state for one
 * activity. The same cases run under three process time zones, so the results must come from the
 * game's UTC+8 calendar and not the local zone. The other tests are table driven over pure
 * functions, plus session flags and settings.
 */
#include "engine/event_schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/text_between.h"
#include "engine_test_util.h"
#include "session/settings_access.h"
#include "support/test_program.h"

namespace engine {
namespace {

using testing::Json;
using testing::SetTable;
using testing_support::TestProgram;

// Monday 2026-12-14 00:00:00 in the game's UTC+8 calendar.
constexpr int32_t kMonday = 1797177600;
constexpr int32_t kDay = 86400;
constexpr int32_t kHour = 3600;

// Activity 0: 12:00 and 20:00 every day; 1: 21:00 Monday to Saturday (rule 4);
// 2: 23:30 for two hours on Sundays only; 3: no window at all.
void SetScheduleTables() {
  SetTable("ConfigActivity",
           "[[0,'a',[[12,0,1800],[20,0,1800]],[-1],0,0,0],"
           " [1,'b',[[21,0,1800]],[1],0,0,4],"
           " [2,'c',[[23,30,7200]],[0],0,0,0],"
           " [3,'d',[],[-1],0,0,0]]");
  // The dates text comes from between the full-width brackets of each description line. Entry 2's
  // line has no brackets, so its dates come out empty.
  SetTable("ActivityDescList",
           "{'0':[0,'多人关卡','每天（周一至周日）12:00','每天（全天）20:00'],"
           " '1':[0,'华山论剑','（周一至周六）'],"
           " '2':[0,'剑气之争','no dates']}");
}

struct ScheduleCase {
  const char* name;
  int32_t server_clock;
  int kind;
  int window;               // FindEventWindow
  // States seen below: 1 before a window, 2 inside it, 3 after it ends, and 0 at the exact start
  // or end and on a day the activity does not run.
  std::vector<int> states;  // the states of the kind's entries
};

// At 11:00 the next window is 3600 seconds away. At 12:30:00 the first window just ended and the
// wait runs to 20:00, which is 7*3600+1800. The Sunday-only window from 23:30 lasts two hours, yet
// 00:30 on Monday gives -1, because that day is Monday.
const ScheduleCase kScheduleCases[] = {
    {"before the first window", kMonday + 11 * kHour, 0, kHour, {1, 1}},
    {"at the exact start", kMonday + 12 * kHour, 0, 0, {0, 1}},
    {"one second in", kMonday + 12 * kHour + 1, 0, 0, {2, 1}},
    {"at the exact end", kMonday + 12 * kHour + 1800, 0, 7 * kHour + 1800, {0, 1}},
    {"first ended, second to come", kMonday + 13 * kHour, 0, 7 * kHour, {3, 1}},
    {"both ended", kMonday + 21 * kHour, 0, -1, {3, 3}},
    {"rule 4 on Monday", kMonday + 20 * kHour, 1, kHour, {1}},
    {"rule 4 on Saturday", kMonday + 5 * kDay + 20 * kHour, 1, kHour, {1}},
    {"rule 4 not on Sunday", kMonday + 6 * kDay + 20 * kHour, 1, -1, {0}},
    {"Sunday only, on Sunday", kMonday + 6 * kDay + 23 * kHour, 2, 1800, {1}},
    {"Sunday only, inside before midnight", kMonday + 6 * kDay + kDay - 1, 2, 0, {2}},
    {"Sunday only, after midnight is Monday", kMonday + 7 * kDay + 1800, 2, -1, {0}},
    {"Sunday only, on Monday", kMonday + 12 * kHour, 2, -1, {0}},
    {"an event without windows", kMonday + 12 * kHour, 3, -1, {}},
};

// One session is reused, but each case sets its own clock and rebuilds, so the cases do not depend
// on their order.
void RunScheduleCases(TestProgram& t) {
  session::GameSession& s = *t.context().session;
  for (const ScheduleCase& c : kScheduleCases) {
    SCOPED_TRACE(c.name);
    s.timers.server_clock = c.server_clock;
    RebuildActivitySchedule(s);
    EXPECT_EQ(FindEventWindow(s, c.kind), c.window);
    std::vector<int> states;
    // Collects the states of the case's activity in schedule order.
    for (const auto& entry : s.schedule) {
      if (entry.activity == c.kind) states.push_back(entry.state);
    }
    EXPECT_EQ(states, c.states);
  }
}

// A zone set for the process, put back afterwards.
class ScopedZone {
 public:
  // Sets TZ and calls tzset so the C library's local-time functions use the new zone. The
  // destructor restores the old value, or unsets TZ if there was none.
  explicit ScopedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST(EventSchedule, WindowsAndStatesFollowTheGameCalendarInEveryZone) {
  TestProgram t;
  SetScheduleTables();
  // With this setting off, FindEventWindow depends on the schedule alone; the last schedule test
  // shows it returning 0 with the setting on.
  session::SetSettingBool(t.context().session->settings, "活动计划外", false);
  // POSIX zones: UTC-11 and UTC+14, as far from the game's UTC+8 as they come.
  for (const char* zone : {"UTC0", "UTC11", "UTC-14"}) {
    SCOPED_TRACE(zone);
    ScopedZone scoped(zone);
    RunScheduleCases(t);
  }
}

TEST(EventSchedule, EntriesAndListRowsCarryNamesDatesAndTimes) {
  TestProgram t;
  SetScheduleTables();
  session::GameSession& s = *t.context().session;
  s.timers.server_clock = kMonday + 13 * kHour;
  // The stale row must be replaced, not kept, by the rebuild.
  t.ui.lists[kScheduleList] = {{"stale row"}};
  RebuildActivitySchedule(s);
  // Four entries: activity 0's two windows, then one each for activities 1 and 2; activity 3 has
  // no window, so it gives none.
  ASSERT_EQ(s.schedule.size(), 4u);
  const session::ActivitySchedule first = s.schedule[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.name, "多人关卡");
  EXPECT_EQ(first.dates, "周一至周日");
  EXPECT_EQ(first.times, "12:00-12:30");
  EXPECT_EQ(first.start, kMonday + 12 * kHour);
  EXPECT_EQ(first.end, kMonday + 12 * kHour + 1800);
  // The second entry takes its dates from the second description line, so each window has its own
  // text.
  EXPECT_EQ(s.schedule[1].dates, "全天");
  EXPECT_EQ(s.schedule[2].rule, 4);
  EXPECT_EQ(s.schedule[3].dates, "");  // a description without the brackets
  // On Monday the Sunday-only entry has no date: its start is 0 and its end is just the
  // 7200-second length.
  EXPECT_EQ(s.schedule[3].start, 0);
  EXPECT_EQ(s.schedule[3].end, 7200);
  // Columns are number, name, dates, times and status. The status follows the 13:00 clock: ended,
  // to come, to come, and no activity today.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "多人关卡", "周一至周日", "12:00-12:30", "已结束"},
      {"2", "多人关卡", "全天", "20:00-20:30", "未到时"},
      {"3", "华山论剑", "周一至周六", "21:00-21:30", "未到时"},
      {"4", "剑气之争", "", "23:30-25:30", "无活动"},
  };
  EXPECT_EQ(t.ui.lists[kScheduleList], rows);
}

// With no tables the schedule is empty and FindEventWindow gives -1, unless the 活动计划外 setting
// makes every event count as open with 0.
TEST(EventSchedule, MissingTablesLeaveNoWindowUnlessEveryEventCountsAsOpen) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  s.timers.server_clock = kMonday;
  RebuildActivitySchedule(s);
  EXPECT_TRUE(s.schedule.empty());
  EXPECT_EQ(FindEventWindow(s, 0), -1);
  session::SetSettingBool(s.settings, "活动计划外", true);
  EXPECT_EQ(FindEventWindow(s, 0), 0);
}

TEST(EventSchedule, WindowTimesText) {
  struct Case {
    int hour, minute;
    int64_t length;
    const char* text;
  };
  // 23:30 plus two hours runs on to 25:30 instead of wrapping. 59 seconds stays in the same
  // minute. With 86400+600 the whole extra day drops out and only the 10 minutes show.
  const Case cases[] = {
      {21, 0, 1800, "21:00-21:30"},        {23, 30, 7200, "23:30-25:30"}, {9, 5, 59, "09:05-09:05"},
      {10, 0, 86400 + 600, "10:00-10:10"}, {0, 59, 61, "00:59-01:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowTimesText(c.hour, c.minute, c.length), c.text);
}

TEST(TextBetween, FindsTheTextBetweenTheDelimiters) {
  struct Case {
    const char* name;
    const char* text;
    int from;
    const char* start;
    int skip;
    const char* end;
    int adjust;
    bool ignore_case;
    const char* want;
  };
  // The position is 1-based, and a value below 1 counts as 1. The skip counts bytes past the found
  // start: three for the UTF-8 bracket "（", and five past "a" in "ab" leaves nothing. An empty end
  // reads to the end of the text, an empty start reads from the position, and a missing start or
  // end gives an empty result. The adjust of 1 keeps one more character, the "]".
  const Case cases[] = {
      {"an end missing after the start", "a=1&b=2", 1, "b=", 2, "&", 0, true, ""},
      {"to the end without an end", "a=1&b=2", 1, "b=", 2, "", 0, true, "2"},
      {"from the start without a start", "a=1&b=2", 1, "", 0, "&", 0, true, "a=1"},
      {"end searched after the start", "x&a=1&b", 1, "a=", 2, "&", 0, true, "1"},
      {"missing start", "a=1", 1, "q=", 2, "", 0, true, ""},
      {"missing end", "a=1", 1, "a=", 2, "&", 0, true, ""},
      {"case ignored", "UpdateInfo:v2UPDATEINFO_END", 1, "updateinfo:", 11, "updateinfo_end", 0,
       true, "v2"},
      {"case kept", "UpdateInfo:v2UPDATEINFO_END", 1, "updateinfo:", 11, "", 0, false, ""},
      {"start searched from a position", "k=1;k=2", 4, "k=", 2, "", 0, true, "2"},
      {"a position below 1 counts as 1", "k=1", -5, "k=", 2, "", 0, true, "1"},
      {"end adjustment", "[abc]", 1, "[", 1, "]", 1, true, "abc]"},
      {"the full-width brackets of the schedule", "日（每天）", 1, "（", 3, "）", 0, true, "每天"},
      {"nothing left between", "ab", 1, "a", 5, "", 0, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.from, c.start, c.skip, c.end, c.adjust, c.ignore_case), c.want)
        << c.name;
  }
}

TEST(IsTimedEventDue, AnEventIsDueWhenSwitchedOnUnlockedAndAtZero) {
  TestProgram t;
  // Each FuncList row gives 30 in column 3, which the func_key of 30 set below reaches and 29 does
  // not.
  SetTable(
      "FuncList",
      "{'剑气之争':[0,0,0,30],'守护圣地':[0,0,0,30],'兔帮踢馆':[0,0,0,30],'谁与争锋':[0,0,0,30]}");
  struct Case {
    const char* name;
    void (*prepare)(session::GameSession&);
    int due;
  };
  // An event is due when its window is 0, its auto setting is on and its feature is unlocked. The
  // rabbit invasion also needs a nonzero guild id. The guild school has no FuncList row, so even
  // func_key 0 lets it through. A sword tournament window of 0 with no setting switched on gives
  // 0.
  const Case cases[] = {
      {"nothing switched on", [](session::GameSession&) {}, 0},
      {"camp contest",
       [](session::GameSession& s) {
         s.events.camp.window = 0;
         session::SetSettingBool(s.settings, "自动剑气之争", true);
       },
       1},
      {"camp contest locked",
       [](session::GameSession& s) {
         s.events.camp.window = 0;
         session::SetSettingBool(s.settings, "自动剑气之争", true);
         s.player.func_key = 29;
       },
       0},
      {"camp contest still counting",
       [](session::GameSession& s) {
         s.events.camp.window = 5;
         session::SetSettingBool(s.settings, "自动剑气之争", true);
       },
       0},
      {"holy land",
       [](session::GameSession& s) {
         s.events.holy_land.window = 0;
         session::SetSettingBool(s.settings, "自动守护圣地", true);
       },
       1},
      {"rabbit invasion without a guild",
       [](session::GameSession& s) {
         s.events.rabbit_invasion.window = 0;
         session::SetSettingBool(s.settings, "自动兔帮踢馆", true);
       },
       0},
      {"rabbit invasion in a guild",
       [](session::GameSession& s) {
         s.events.rabbit_invasion.window = 0;
         session::SetSettingBool(s.settings, "自动兔帮踢馆", true);
         s.group.group_id = 9;
       },
       1},
      {"guild school in a guild",
       [](session::GameSession& s) {
         s.events.guild_school.window = 0;
         session::SetSettingBool(s.settings, "自动帮派学院", true);
         s.group.group_id = 9;
         s.player.func_key = 0;  // no feature row guards it
       },
       1},
      {"championship by the row the table has",
       [](session::GameSession& s) {
         s.events.championship.window = 0;
         session::SetSettingBool(s.settings, "自动与谁争锋", true);
       },
       1},
      {"sword tournament never counts",
       [](session::GameSession& s) { s.events.sword_tournament.window = 0; }, 0},
  };
  for (const Case& c : cases) {
    session::GameSession& s = *t.context().session;
    // Every case starts from a fresh session with all watched windows at -1 and all their settings
    // off. The prepare step then switches on only what the case needs.
    s = session::GameSession();
    s.player.func_key = 30;
    for (int32_t* w :
         {&s.events.camp.window, &s.events.holy_land.window, &s.events.rabbit_invasion.window,
          &s.events.guild_school.window, &s.events.championship.window}) {
      *w = -1;
    }
    for (const char* key :
         {"自动剑气之争", "自动守护圣地", "自动兔帮踢馆", "自动帮派学院", "自动与谁争锋"}) {
      session::SetSettingBool(s.settings, key, false);
    }
    c.prepare(s);
    EXPECT_EQ(IsTimedEventDue(s), c.due) << c.name;
  }
}

}  // namespace
}  // namespace engine
