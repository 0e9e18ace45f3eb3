/*
 * Checks IsTimeReached: a setting text of hour and minute is compared with a time of day on the
 * same day. The first test feeds fixed times through At and pins the parsing edges: blank or
 * unparsable text counts as reached, hours of 24 or more never do, and anything after the minute
 * is ignored. The second reads the virtual clock of a TestProgram.
 */
#include "activities/chores/time_reached.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace chores {
namespace {

// Only hour and minute vary between cases; the date is fixed.
platform::DateTime At(int hour, int minute) {
  platform::DateTime t;
  t.year = 2026;
  t.month = 12;
  t.day = 14;
  t.hour = hour;
  t.minute = minute;
  return t;
}

TEST(IsTimeReached, ComparesTheTimeOfDayWithTheSettingsHourAndMinute) {
  struct Case {
    const char* text;
    int hour, minute;
    bool reached;
  };
  // "22" or "" counts as always reached. "24:00", "99:00" and the overflowing hour are never
  // reached, even at 23:59. A leading blank and one-digit fields still parse.
  const Case cases[] = {
      {"22:00", 21, 59, false}, {"22:00", 22, 0, true},
      {"22:00", 23, 59, true},  {"22:00", 0, 10, false},
      {"22:30", 22, 29, false}, {"22:30", 22, 30, true},
      {"22:30", 23, 5, true},   {"", 0, 0, true},
      {"22", 0, 0, true},       {"7:5", 7, 4, false},
      {"7:5", 7, 5, true},      {"24:00", 23, 59, false},
      {"99:00", 23, 59, false}, {"22:00:30", 22, 0, true},
      {" 08:15", 8, 14, false}, {"01:00", 0, 59, false},
      {"01:00", 1, 0, true},    {"abc:def", 0, 0, true},
      {"-3:00", 0, 0, true},    {"99999999999999999999:00", 23, 59, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTimeReached(c.text, At(c.hour, c.minute)), c.reached)
        << '"' << c.text << "\" at " << c.hour << ':' << c.minute;
  }
}

TEST(IsTimeReached, ReadsTheMachinesLocalClock) {
  // 2023-11-14 22:13:20 UTC; the virtual clock's local zone is UTC+8: 06:13 locally.
  testing_support::TestProgram t;
  EXPECT_TRUE(IsTimeReached("06:13"));
  EXPECT_FALSE(IsTimeReached("06:14"));
}

}  // namespace
}  // namespace chores
