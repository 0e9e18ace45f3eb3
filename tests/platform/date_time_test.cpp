/*
 * Tests the platform date conversions: OLE dates (days from 1899-12-30, with the time of day as
 * the fraction), seconds since 1970-01-01, a Monday-first weekday number, RFC 1123 text, and what
 * FromOleDate gives for NaN and infinity.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DateTime, OleDatesOfKnownDays) {
  struct Case {
    DateTime t;
    double ole;
  };
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},
      {{1970, 1, 1, 0, 0, 0}, 25569.0},
      {{1970, 1, 1, 12, 0, 0}, 25569.5},
      {{2000, 2, 29, 6, 0, 0}, 36585.25},
      // Before the epoch the fraction counts away from zero.
      {{1899, 12, 29, 6, 0, 0}, -1.25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ToOleDate(c.t), c.ole) << c.t.year << "-" << c.t.month << "-" << c.t.day;
    // Each case is checked in both directions, so the fraction must turn back into exactly the
    // same hour, minute and second.
    EXPECT_EQ(FromOleDate(c.ole), c.t) << c.ole;
  }
}

TEST(DateTime, SecondsRoundTripAcrossLeapDaysAndNegativeTimes) {
  for (int64_t s :
       {int64_t{0}, int64_t{-1}, int64_t{951782400}, int64_t{4102444799}, int64_t{-2208988800}}) {
    // Zero, the second before 1970, the leap day checked below and values far to either side must
    // each survive the trip to DateTime and back.
    EXPECT_EQ(SecondsSinceEpoch(FromSecondsSinceEpoch(s)), s) << s;
  }
  EXPECT_EQ(FromSecondsSinceEpoch(-1), (DateTime{1969, 12, 31, 23, 59, 59}));
  EXPECT_EQ(FromSecondsSinceEpoch(951782400), (DateTime{2000, 2, 29, 0, 0, 0}));
}

TEST(DateTime, WeekdayAndRfc1123) {
  // With Monday as 1, the Thursday 1970-01-01 gives 4 and a Sunday gives 7, not 0.
  EXPECT_EQ(WeekdayMondayFirst({1970, 1, 1}), 4);
  EXPECT_EQ(WeekdayMondayFirst({2026, 12, 14}), 1);
  EXPECT_EQ(WeekdayMondayFirst({2026, 12, 13}), 7);
  EXPECT_EQ(FormatRfc1123({1994, 11, 6, 8, 49, 37}), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(DateTime, OleDateOfNonFiniteValueIsTheEpoch) {
  // A non-finite input yields a default DateTime instead of a failure.
  EXPECT_EQ(FromOleDate(std::numeric_limits<double>::quiet_NaN()), DateTime{});
  EXPECT_EQ(FromOleDate(std::numeric_limits<double>::infinity()), DateTime{});
}

}  // namespace
}  // namespace platform
