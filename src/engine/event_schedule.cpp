/*
 * Builds today's list of event windows from the game-data tables and answers timing questions from
 * that list. RebuildActivitySchedule clears and refills both s.schedule and the on-screen list,
 * with one entry per window of each activity row; start and end are Unix seconds, and the state
 * comes from the server clock. A row not held on today's weekday gets start 0. FindEventWindow
 * scans s.schedule, so it finds nothing until a rebuild has run. IsTimedEventDue reads the
 * countdowns kept in s.events instead.
 */
#include "engine/event_schedule.h"

#include <cstdio>
#include <string>

#include "app/program_context.h"
#include "engine/game_data_lookups.h"
#include "engine/text_between.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "session/settings_access.h"

namespace engine {

namespace {

// Indexed by the result of StateOf, 0 to 3; it fills the last column of each list row.
constexpr const char* kStateTexts[] = {"无活动", "未到时", "可参与", "已结束"};
constexpr std::string_view kDatesOpen = "（";
constexpr std::string_view kDatesClose = "）";

std::string TwoDigits(int64_t n) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(n));
  return buffer;
}

int Element(const protocol::JsonValue& array, int index) {
  return protocol::JsonAsInt(protocol::JsonArrayElement(array, index));
}

// Whether an event with these day values and rule is held on a weekday (1 Monday).
bool HeldOn(const protocol::JsonValue& days, int rule, int weekday) {
  const int n = protocol::JsonArrayLength(days);
  for (int i = 0; i < n; ++i) {
    const int d = Element(days, i);
    // Day value -1 matches any day and 0 matches weekday 7. Value 1 under rule 4 matches weekdays
    // 1 to 6; otherwise a value must equal the weekday. Example: days [1] on weekday 3 is held
    // under rule 4 but not under any other rule.
    if (d == -1) return true;
    if (d == 0 && weekday == 7) return true;
    if (d == 1 && rule == 4 && weekday >= 1 && weekday <= 6) return true;
    if (d == weekday) return true;
  }
  return false;
}

int StateOf(int64_t start, int64_t end, int64_t now) {
  // A start of 0 marks a window that is not held today, so it reads as no event.
  if (start == 0) return 0;
  if (start > now) return 1;
  if (start < now && now < end) return 2;
  if (end < now) return 3;
  return 0;  // exactly at the start or the end second
}

bool Unlocked(const session::GameSession& s, std::string_view feature) {
  return FeatureUnlocked(s, feature);
}

}  // namespace

bool ChampionshipUnlocked(const session::GameSession& s) {
  // The row goes by two names; the table holds one of them.
  const protocol::JsonValue table =
      protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
  if (protocol::JsonHasMember(table, "与谁争锋")) return Unlocked(s, "与谁争锋");
  return Unlocked(s, "谁与争锋");
}

std::string WindowTimesText(int hour, int minute, int64_t length) {
  // Lengths over a day are folded into one day; for example, 90000 becomes 3600.
  if (length > 86400) length %= 86400;
  // Example: 23:30 with length 5400 gives end_minutes 30 + 90 = 120, so the end reads 25:00 and
  // the text is "23:30-25:00"; the hour is never wrapped.
  const int64_t end_minutes = minute + length / 60;
  return TwoDigits(hour) + ":" + TwoDigits(minute) + "-" + TwoDigits(hour + end_minutes / 60) +
         ":" + TwoDigits(end_minutes % 60);
}

void RebuildActivitySchedule(session::GameSession& s) {
  const int64_t now = s.timers.server_clock;
  platform::DateTime today = platform::UnixToDateTime(now);
  // Midnight of the server day; every window start is built as an offset from it.
  today.hour = today.minute = today.second = 0;
  const int weekday = platform::WeekdayMondayFirst(today);
  const int64_t midnight = platform::DateTimeToUnix(today);

  s.schedule.clear();
  platform::Ui().ClearList(kScheduleList);

  const protocol::JsonValue& tables = app::Program().data_tables.tables;
  const protocol::JsonValue config = protocol::JsonGetMember(tables, "ConfigActivity");
  const protocol::JsonValue descriptions = protocol::JsonGetMember(tables, "ActivityDescList");
  const int rows = protocol::JsonArrayLength(config);
  int32_t number = 0;
  for (int i = 0; i < rows; ++i) {
    const protocol::JsonValue row = protocol::JsonArrayElement(config, i);
    const protocol::JsonValue windows = protocol::JsonArrayElement(row, 2);
    const protocol::JsonValue days = protocol::JsonArrayElement(row, 3);
    // The description row is keyed by the config row index as decimal text. Its element 1 is the
    // name, and element k+1 gives the dates of window k, cut from between the full-width
    // parentheses.
    const protocol::JsonValue desc = protocol::JsonGetMember(descriptions, std::to_string(i));
    const int rule = Element(row, 6);
    const bool held = HeldOn(days, rule, weekday);
    const int n = protocol::JsonArrayLength(windows);
    for (int k = 1; k <= n; ++k) {
      const protocol::JsonValue window = protocol::JsonArrayElement(windows, k - 1);
      session::ActivitySchedule entry;
      // The number runs on across all rows, so it is the entry's 1-based position in both
      // s.schedule and the list.
      entry.number = ++number;
      entry.activity = i;
      entry.name = protocol::JsonAsText(protocol::JsonArrayElement(desc, 1));
      entry.dates = TextBetween(protocol::JsonAsText(protocol::JsonArrayElement(desc, k + 1)), 1,
                                kDatesOpen, static_cast<int>(kDatesOpen.size()), kDatesClose, 0);
      entry.rule = rule;
      const int hour = Element(window, 0);
      const int minute = Element(window, 1);
      const int64_t length = protocol::JsonAsInt64(protocol::JsonArrayElement(window, 2));
      // A window not held today keeps start 0, so its end is just its length and its state is 0.
      const int64_t start = held ? midnight + int64_t{hour} * 3600 + int64_t{minute} * 60 : 0;
      entry.start = static_cast<int32_t>(start);
      entry.end = static_cast<int32_t>(start + length);
      entry.state = StateOf(entry.start, entry.end, now);
      entry.times = WindowTimesText(hour, minute, length);
      s.schedule.push_back(entry);
      platform::Ui().AppendListRow(
          kScheduleList, {std::to_string(entry.number), entry.name, entry.dates, entry.times,
                          kStateTexts[entry.state]});
    }
  }
}

int FindEventWindow(const session::GameSession& s, int kind) {
  // With this setting on, every event counts as open, whatever the schedule says.
  if (session::SettingBool(s.settings, "活动计划外")) return 0;
  const int64_t now = s.timers.server_clock;
  const session::ActivitySchedule* kept = nullptr;
  for (const session::ActivitySchedule& entry : s.schedule) {
    // Windows that have ended are skipped, and the earliest start among the rest is kept. Example:
    // at now 1000, with windows [500,900) and [1200,1500), the first is skipped and 200 is
    // returned.
    if (entry.activity != kind || entry.end <= now) continue;
    if (!kept || entry.start < kept->start) kept = &entry;
  }
  if (!kept) return -1;
  const int64_t left = kept->start - now;
  // A window that has already started gives a negative remainder, which is reported as 0 for open.
  return left < 0 ? 0 : static_cast<int>(left);
}

int IsTimedEventDue(const session::GameSession& s) {
  const auto& e = s.events;
  const auto on = [&s](std::string_view key) { return session::SettingBool(s.settings, key); };
  // Guild membership is only required for the rabbit invasion and the guild school; the guild
  // school needs no unlock check.
  const bool in_guild = s.group.group_id >= 1;
  if (e.camp.window == 0 && on("自动剑气之争") && Unlocked(s, "剑气之争")) return 1;
  if (e.holy_land.window == 0 && on("自动守护圣地") && Unlocked(s, "守护圣地")) return 1;
  if (e.rabbit_invasion.window == 0 && on("自动兔帮踢馆") && in_guild && Unlocked(s, "兔帮踢馆")) {
    return 1;
  }
  if (e.guild_school.window == 0 && on("自动帮派学院") && in_guild) return 1;
  if (e.championship.window == 0 && on("自动与谁争锋") && ChampionshipUnlocked(s)) return 1;
  return 0;
}

}  // namespace engine
